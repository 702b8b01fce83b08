// The fixed vocabulary of the pattern model: modes, their variant tables and the
// values each variant plays with, preset curves, rhythms and glides.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vantrel::catalog
{

struct ModeInfo
{
    std::string_view id;
    std::string_view label; // shown on blocks and in menus
    int lane;
    std::string_view caption; // heading of the mode's options row ("" for none)
    std::string_view help;
    int defaultVariant;
};

/** A row of the repeat, half, reverse, stop/start and scratch tables. */
struct Variant
{
    std::string_view id;
    std::string_view label;
    double value; // beats, speed factor or shape value, by table
};

/** A row of the volume (mute) table; kind, a, b and steps drive the gain shape. */
struct VolumeVariant
{
    std::string_view id;
    std::string_view label;
    std::string_view group;
    int kind;
    double a;
    double b;
    std::string_view steps; // 16 characters, 'x' open and '.' closed, or empty
};

/** A row of the filter table; kind, from, to, x and q drive the filter. */
struct FilterVariant
{
    std::string_view id;
    std::string_view label;
    std::string_view group;
    int kind;
    double from; // Hz at the block's start
    double to;   // Hz at the block's end
    double x;
    double q;
};

/** A row of the length table: the token stored in pattern text, its label and its beats. */
struct LengthInfo
{
    std::string_view id;
    std::string_view label;
    int beats;
};

struct NamedText
{
    std::string_view name;
    std::string_view text;
    std::string_view speeds; // glides only, else ""
};

const ModeInfo& mode(int index) noexcept; // index 0..11

/** Exact, case-sensitive id lookup; -1 when unknown. */
int modeIndex(std::string_view id) noexcept;

/** Number of variants of a mode (0 for custom, drawn, filterdrawn and normal). */
int variantCount(int mode) noexcept;

/** Index of a variant id within the mode's table; -1 when unknown. */
int variantIndex(int mode, std::string_view id) noexcept;

std::string_view variantId(int mode, int variant) noexcept;    // "" when out of range
std::string_view variantLabel(int mode, int variant) noexcept; // "" when out of range
std::string_view variantGroup(int mode, int variant) noexcept; // "" outside mute and filter

std::span<const Variant> repeatVariants() noexcept;
std::span<const Variant> speedVariants() noexcept; // the half (Speed) table
std::span<const Variant> reverseVariants() noexcept;
std::span<const Variant> stopStartVariants() noexcept;
std::span<const Variant> scratchVariants() noexcept;
std::span<const VolumeVariant> volumeVariants() noexcept;
std::span<const FilterVariant> filterVariants() noexcept;

std::span<const LengthInfo> lengths() noexcept; // the four named lengths, in index order
std::span<const int> toolOrder() noexcept;      // mode indices in the order the catalog lists them
std::span<const NamedText> presetCurves() noexcept;
std::span<const NamedText> rhythms() noexcept;
std::span<const NamedText> glides() noexcept;

/** The whole catalog as one JSON document, keys in their fixed order. */
std::string catalogJson();

} // namespace vantrel::catalog
