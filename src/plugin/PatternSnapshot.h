// What the audio thread plays from: an immutable copy of the 12 slot patterns.
#pragma once

#include "ui/model/Pattern.h"

#include <array>

namespace vantrel
{

struct PatternSnapshot
{
    std::array<Pattern, kSlots> slots;
};

} // namespace vantrel
