// orvessa-map-png.so: the pictures of orvessa-cli map --png (map_picture_module.h).
#include "gui/map_picture.h"
#include "gui/offscreen_application.h"

#include <exception>

// C linkage keeps the symbol's name unmangled. Every failure, whether thrown or a failed save,
// returns false and fills call.Error when one is given.
extern "C" __attribute__((visibility("default"))) bool OrvessaWriteMapPicture(const orvessa::MapPictureCall& call)
{
    try {
        orvessa::EnsureOffscreenApplication();
        if (!orvessa::MapPicture(call).save(QString::fromStdString(call.Path), "PNG")) {
            if (call.Error)
                *call.Error = "the file cannot be written";
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        if (call.Error)
            *call.Error = e.what();
        return false;
    }
}
