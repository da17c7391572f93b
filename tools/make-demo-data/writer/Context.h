#pragma once
// What every content writer receives: the output folder, the folder of the generator's text
// inputs (data/ in the source tree) and a shared label font for procedural pictures.

#include "tools/make-demo-data/writer/DataFolder.h"
#include "tools/make-demo-data/writer/GlyphRasterizer.h"

#include <filesystem>
#include <memory>

namespace demodata
{

class Context
{
public:
    Context(DataFolder& data, std::filesystem::path inputs) : data(data), inputs(std::move(inputs))
    {
    }

    DataFolder& data;
    const std::filesystem::path inputs;

    GlyphRasterizer& LabelFont()
    {
        if (!labelFont)
            labelFont =
                std::make_unique<GlyphRasterizer>(FontPackageFolder() / "DejaVuSans-Bold.ttf", 12);
        return *labelFont;
    }

private:
    std::unique_ptr<GlyphRasterizer> labelFont;
};

} // namespace demodata
