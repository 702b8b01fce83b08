// The web page's native-function calls, as a page (or anything that reached the web
// view) may send them: any name, with a packed argument list or plain arguments of
// any type. Every call answers a packed value, every event pushed is packed ASCII,
// and only links that pass the link rule are opened.
#include "FuzzScratch.h"

#include "editor/web/BridgeJson.h"
#include "editor/web/WebBridge.h"
#include "storage/Links.h"

using namespace vantrel;

namespace
{

class CheckingServices : public BridgeServices
{
public:
    void emitEvent(const juce::String&, const juce::String& packed) override { checkPacked(packed); }
    juce::String getClipboardText() override { return clipboard; }
    void setClipboardText(const juce::String& text) override { clipboard = text; }
    void openInBrowser(const juce::String& address) override { FUZZ_CHECK(Links::isOpenable(address)); }
    void scaleChanged(float scale) override { FUZZ_CHECK(scale >= 0.75f && scale <= 1.5f); }

    static void checkPacked(const juce::String& packed)
    {
        FUZZ_CHECK(packed.startsWith("json:"));
        for (auto c : packed)
            FUZZ_CHECK(c >= 0x20 && c < 0x7f);
    }

    juce::String clipboard;
};

struct Rig
{
    ZavidezEdereveva processor;
    CheckingServices services;
    WebBridge bridge{processor, services,
                     fuzz::Scratch::get().folder().getChildFile(".config/Vantrel/user_presets.json")};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > (1u << 16))
        return 0;
    fuzz::Scratch::get();
    static auto& rig = *new Rig; // kept for the life of the process

    // Byte 0 picks the function (or a name of its own); byte 1 how the arguments come.
    constexpr auto count = WebBridge::kNativeFunctions.size();
    const auto pick = static_cast<std::size_t>(data[0]) % (count + 1);
    const auto how = data[1] % 3;
    // Both ways in (the web view's channel and the bridge tool's input) let only
    // well-formed UTF-8 through; the same check stands here.
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    if (!BridgeJson::isUtf8(bytes))
        return 0;
    const auto rest = juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
    const juce::String name = pick < count ? juce::String(WebBridge::kNativeFunctions[pick])
                                           : rest.upToFirstOccurrenceOf("(", false, false);

    juce::Array<juce::var> arguments;
    if (how == 0)
        arguments.add("json:" + rest); // packed, as the page sends it
    else if (how == 1)
    {
        // Unpacked values of any type, read as the web view's messages are (with the depth limit).
        const auto parsed = BridgeJson::parse(rest).value_or(juce::var());
        if (const auto* list = parsed.getArray())
            arguments.addArray(*list);
        else
            arguments.add(parsed);
    }
    else
        arguments.add(rest); // a bare string

    CheckingServices::checkPacked(rig.bridge.call(name, arguments));
    rig.bridge.tick();
    return 0;
}
