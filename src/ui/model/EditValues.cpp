// The operations that change one block's values: variant, chance, wet, refresh, speed
// and curve, and turning a preset block into its hand-drawn form.
#include "ui/model/EditOperations.h"

#include "ui/model/BlockText.h"
#include "ui/model/Catalog.h"
#include "ui/model/CurvePool.h"
#include "ui/model/CurveText.h"
#include "ui/model/LayerEdit.h"
#include "ui/model/SlotEdit.h"
#include "ui/model/SpeedBlock.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vantrel
{
namespace
{

// Runs `change` on block `index` of the first layer; nothing happens without that block.
template <typename Change> std::string editBlock(std::string_view text, int index, Change&& change)
{
    // Bounds-checks the index and then hands the change a reference to the block inside the
    // layer's own array, so edits to it land in place. The layer is passed too, for changes that
    // go through the curve pool.
    return editSlot(text,
                    [&](Pattern& layer)
                    {
                        if (index < 0 || index >= layer.blockCount)
                            return false;
                        return change(layer, layer.blocks[static_cast<std::size_t>(index)]);
                    });
}

// The modes a custom curve can play as.
bool playsAs(int mode) noexcept
{
    // Exactly six modes qualify. setDrawn records one of them as the curve's from value, stored as
    // the mode plus one, so that 0 can mean none.
    return mode == modeRepeat || mode == modeHalf || mode == modeReverse || mode == modeStop ||
           mode == modeStart || mode == modeScratch;
}

} // namespace

std::string setVariant(std::string_view text, int index, int variant)
{
    return editBlock(text, index,
                     [&](Pattern& layer, Block& block)
                     {
                         // For curve modes the variant is an index into the layer's curve pool.
                         // That curve is copied, normalised for the block's mode and installed
                         // through replaceBlockCurve rather than written into the block.
                         if (isCurveMode(block.mode))
                         {
                             if (variant < 0 || variant >= layer.curveCount)
                                 return false;
                             Curve curve = layer.curves[static_cast<std::size_t>(variant)];
                             normaliseCurve(curve, block.mode);
                             return replaceBlockCurve(layer, index, curve);
                         }
                         // Unlike paint, an out-of-range variant here is rejected instead of
                         // falling back to the default.
                         if (variant < 0 || variant >= catalog::variantCount(block.mode))
                             return false;
                         block.variant = static_cast<std::uint8_t>(variant);
                         if (block.mode == modeHalf)
                             normaliseSpeedBlock(block);
                         return true;
                     });
}

std::string setChance(std::string_view text, int index, std::int32_t chance)
{
    return editBlock(text, index,
                     [&](Pattern&, Block& block)
                     {
                         // The value is checked by isValidChance and stored unchanged, with no
                         // clamping.
                         if (!isValidChance(chance))
                             return false;
                         block.chance = chance;
                         return true;
                     });
}

std::string setWet(std::string_view text, int index, int wet)
{
    return editBlock(text, index,
                     [&](Pattern&, Block& block)
                     {
                         // Wet applies only to filter-lane blocks and must lie within 1..100;
                         // anything else answers false.
                         if (wet < 1 || wet > 100 || laneOf(block.mode) != laneFilter)
                             return false;
                         block.wet = static_cast<std::uint8_t>(wet);
                         return true;
                     });
}

std::string setRefresh(std::string_view text, int index, int sixteenths)
{
    return editBlock(text, index,
                     [&](Pattern& layer, Block& block)
                     {
                         // Only 0, 2, 4, 8 or 16 sixteenths are accepted, and only on a block that
                         // takesRefresh allows; for example 3 is rejected.
                         const bool allowed = sixteenths == 0 || sixteenths == 2 || sixteenths == 4 ||
                                              sixteenths == 8 || sixteenths == 16;
                         if (!allowed || !takesRefresh(layer, block))
                             return false;
                         block.refresh = static_cast<std::uint8_t>(sixteenths);
                         return true;
                     });
}

std::string setSpeed(std::string_view text, int index, double speed, bool keep)
{
    return editBlock(text, index,
                     [&](Pattern& layer, Block& block)
                     {
                         // A custom block ignores the speed argument: only its curve's keep flag
                         // changes, and the result goes back through the curve pool.
                         if (block.mode == modeCustom)
                         {
                             Curve curve = blockCurve(layer, block);
                             curve.keep = keep ? 1 : 0;
                             normaliseCurve(curve, modeCustom);
                             return replaceBlockCurve(layer, index, curve);
                         }
                         if (block.mode != modeHalf)
                             return false;
                         // A keep-pitch half block first becomes a tape one, so that the keep
                         // argument below alone decides whether pitch is kept.
                         if (block.variant == kSpeedKeep)
                             block.variant = kSpeedTape;
                         if (std::isfinite(speed) && speed > 0)
                         {
                             // Speeds are clamped to 0.05..3.0 and stored in thousandths; for
                             // example 1.5 becomes 1500 and 0.01 becomes 50.
                             const double s = std::clamp(speed, 0.05, 3.0);
                             block.speed = static_cast<std::uint16_t>(std::lround(s * 1000));
                             // A speed that speedVariantOf matches to a preset switches to that
                             // variant and clears the stored speed. Any other speed keeps its
                             // thousandths under the tape variant.
                             if (const int variant = speedVariantOf(s); variant >= 0)
                             {
                                 block.variant = static_cast<std::uint8_t>(variant);
                                 block.speed = 0;
                             }
                             if (block.speed != 0)
                                 block.variant = kSpeedTape;
                         }
                         // A non-finite or non-positive speed leaves the speed fields alone, but
                         // keep is still applied and the block normalised.
                         block.keep = keep ? 1 : 0;
                         normaliseSpeedBlock(block);
                         return true;
                     });
}

std::string setCurve(std::string_view text, int index, std::string_view curveText)
{
    const auto parsed = parseCurve(curveText);
    return editBlock(text, index,
                     [&](Pattern& layer, Block& block)
                     {
                         // The edit is rejected when the text does not parse or the block carries
                         // no curve.
                         if (!parsed || !isCurveMode(block.mode))
                             return false;
                         Curve curve = *parsed;
                         const Curve& old = blockCurve(layer, block);
                         // A keep of 0 in the new curve counts as unset and takes the old curve's
                         // value, and so does a glide of 1.
                         if (curve.keep == 0)
                             curve.keep = old.keep;
                         if (curve.glide == 1)
                             curve.glide = old.glide;
                         normaliseCurve(curve, block.mode);
                         return replaceBlockCurve(layer, index, curve);
                     });
}

std::string setDrawn(std::string_view text, int index, std::string_view curveText)
{
    const auto parsed = parseCurve(curveText);
    return editBlock(
        text, index,
        [&](Pattern& layer, Block& block)
        {
            if (!parsed)
                return false;
            Curve curve = *parsed;
            const Curve& old = blockCurve(layer, block);
            // The old curve and the curve test are taken before the block changes mode, because
            // both depend on the block as it was.
            const bool curveBlock = isCurveMode(block.mode);
            int mode = modeCustom;
            // The block's lane picks the drawn form: the volume lane gives modeDrawn, the filter
            // lane modeFilterDrawn, and any other lane modeCustom.
            switch (laneOf(block.mode))
            {
            case laneVolume:
                mode = modeDrawn;
                // A shape of 0 counts as unset. It comes from the old curve, or from a preset
                // block's variant plus one; for example variant 2 gives shape 3.
                if (curve.shape == 0)
                    curve.shape = curveBlock ? old.shape : static_cast<std::uint8_t>(block.variant + 1);
                break;
            case laneFilter:
                mode = modeFilterDrawn;
                if (curve.tone == 0)
                    curve.tone = curveBlock ? old.tone : static_cast<std::uint8_t>(block.variant + 1);
                break;
            default:
                // An unset from value takes the old curve's, or the preset mode plus one when
                // playsAs accepts that mode, and otherwise stays 0.
                if (curve.from == 0)
                    curve.from = curveBlock            ? old.from
                                 : playsAs(block.mode) ? static_cast<std::uint8_t>(block.mode + 1)
                                                       : std::uint8_t{0};
                // An unset keep takes the old curve's keep, or whether a half block keeps its
                // pitch, and otherwise stays 0.
                if (curve.keep == 0)
                    curve.keep = curveBlock               ? old.keep
                                 : block.mode == modeHalf ? (speedKeepsPitch(block) ? 1 : 0)
                                                          : 0;
                break;
            }
            normaliseCurve(curve, mode);
            // The block gets its drawn mode, with speed and keep cleared, before replaceBlockCurve
            // runs, so that call already sees the new mode.
            Block drawn = block;
            drawn.mode = static_cast<std::uint8_t>(mode);
            drawn.speed = 0;
            drawn.keep = 0;
            block = drawn;
            if (!replaceBlockCurve(layer, index, curve))
                return false;
            // A refresh value the drawn form does not take is cleared rather than causing a
            // failure.
            if (!takesRefresh(layer, block))
                block.refresh = 0;
            return true;
        });
}

} // namespace vantrel
