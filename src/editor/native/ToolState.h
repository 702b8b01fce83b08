// What the tools row has picked: the mode a new block gets and, per mode, the variant
// a new block of that mode gets. Owned by the editor, read by the grid.
#pragma once

#include "ui/model/Catalog.h"
#include "ui/model/Pattern.h"

#include <array>

namespace vantrel
{

struct ToolState
{
    int mode = modeRepeat;
    std::array<int, modeCount> variants = defaultVariants();

    static std::array<int, modeCount> defaultVariants() noexcept
    {
        std::array<int, modeCount> v{};
        for (int m = 0; m < modeCount; ++m)
            v[static_cast<size_t>(m)] = catalog::mode(m).defaultVariant;
        return v;
    }
};

} // namespace vantrel
