/*
 * Assembles a SIF file as one byte string. The header fields are fixed text, with the layout's
 * strings and numbers placed in between. One placement line per sub-image follows, then every
 * frame's pixels as raw 4-byte floats, then the tail. SifFrameSize sets how many floats each frame
 * gets.
 */
#include "sif_writer.h"

#include <algorithm>
#include <cstring>

namespace orvessa::synth {

// Integer division drops a remainder of width or height that does not fill a bin. The default
// sub-image gives 8 / 1 × 128 / 128 = 8 pixels per frame.
int SifFrameSize(const SifLayout& layout)
{
    int size = 0;
    for (const SifSubImage& s : layout.SubImages)
        size += ((s.Right - s.Left + 1) / s.HBin) * ((s.Top - s.Bottom + 1) / s.VBin);
    return size;
}

std::string BuildSif(const SifLayout& layout)
{
    const int frameSize = SifFrameSize(layout);
    std::string f = "Andor Technology Multi-Channel File\n65538 1\n";
    f += layout.Version + " 0 0 1 1690545064 -25 ";
    // Each byte goes in as a raw character followed by a space, not as a number.
    for (char b : layout.RawBytes)
        f += std::string(1, b) + " ";
    f += "0 3 3.0221 3.0221 1 " + std::string(1, '\0') + " 3.0221 1e-06 0 1 2500 0 0 1e-08 0 0 " +
         std::string(1, '\0') + " " + std::string(1, '\0') +
         " 1 0 5 0 0 0 0 0 0 1 500000 0 6.5e-06 0 4 6390 1 1 -999 0 0 0 0 0 5 4 32 30000 0 0 1 1000 0 0 0 550 "
         "0 0 0 0 0 0 0 0 0 1 1 13\n";
    f += layout.Model + " \n";
    f += " 1024 128 " + std::to_string(layout.OriginalName.size()) + "\n" + layout.OriginalName + " \n";
    std::string block(2048, '\0');
    // UserText is cut at 2048 bytes; any shorter text leaves NUL padding.
    std::memcpy(block.data(), layout.UserText.data(), std::min(layout.UserText.size(), block.size()));
    f += "65538 2048\n" + block + "\n";
    // The length constructor keeps the embedded NUL, which a plain C string would end the string
    // at.
    f += "65538 " + std::string("\x01 \x02 \x03 \x00 ", 8) + "0.027 0\n";
    f += "65540 1 1 561.47 1 1 599.566 650NM\n1 50\n0 KY328i\n0 0 \n65537 0 500 1200\n0 999 999\n\n";
    if (!layout.IntensifierLine.empty())
        f += layout.IntensifierLine + "\n1 1 0 10000\n0 1 0 2000\n0 1 0 2000\n1 0 0\n";
    f += "\n-1\n65538 0 1024 1024 1024 1024 1 1 1 1\n";
    f += layout.CalibrationVersion + " " + std::string("\x02 \x00 \x01 \x00 \x01 \x00", 11) + "\n";
    f += layout.XPolynomial + "\n" + layout.YPolynomial + "\n0 1 0 0\n422\n13\n13\n";
    if (layout.CalibrationVersion == "65540")
        f += "1\n";
    // Each label is preceded by its length: "Counts" has 6 characters and "Pixel number" 12.
    f += std::to_string(layout.XLabel.size()) + "\n" + layout.XLabel + "6\nCounts12\nPixel number";
    const int total = layout.Frames * frameSize;
    f += "65541 1 128 1024 1 " + std::to_string(layout.Frames) + " " + std::to_string(layout.SubImages.size()) + " " +
         std::to_string(total) + " " + std::to_string(frameSize) + "\n";
    for (const SifSubImage& s : layout.SubImages)
        f += "65538 " + std::to_string(s.Left) + " " + std::to_string(s.Top) + " " + std::to_string(s.Right) + " " +
             std::to_string(s.Bottom) + " " + std::to_string(s.VBin) + " " + std::to_string(s.HBin) + " 0\n";
    for (int i = 0; i < layout.Frames; ++i)
        f += "         0\n";
    if (!layout.Marker.empty())
        f += layout.Marker + "\n";
    if (layout.Marker == "1")
        for (int i = 0; i < layout.Frames; ++i)
            f += "             1122186\n";
    // Floats are copied byte for byte, so they are written in the machine's own byte order.
    for (int fr = 0; fr < layout.Frames; ++fr)
        for (int i = 0; i < frameSize; ++i) {
            const float v = layout.Pixel(fr, i);
            char bytes[4];
            std::memcpy(bytes, &v, 4);
            f.append(bytes, 4);
        }
    return f + layout.Tail;
}

}  // namespace orvessa::synth
