/*
 * Returns the version text that the build defines as ORVESSA_VERSION.
 */
#include "base/program_version.h"

namespace orvessa {

std::string ProgramVersion()
{
    return ORVESSA_VERSION;
}

}  // namespace orvessa
