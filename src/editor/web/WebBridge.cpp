/*
 * Runs the native side of the page. call unpacks the page's arguments, dispatch routes them by
 * function name to handlers that change the processor, the settings or the user library, and every
 * result goes back packed. Pushes to the page (state, peaks, play, app state, library) go through
 * emit, which sends nothing before hello and nothing after pageGone. tick runs on a regular timer:
 * it handles play on every tick, state and peaks every third tick, and the library file and app
 * state every thirtieth. The last*Text fields hold the JSON last sent so unchanged records are
 * skipped, and openGestures tracks drags held open across calls.
 */
#include "editor/web/WebBridge.h"

#include "editor/web/BridgeJson.h"
#include "storage/Links.h"
#include "storage/UiSettings.h"
#include "ui/model/Clipboard.h"
#include "ui/model/HostParams.h"
#include "ui/model/PatternText.h"

#include <cstdio>
#include <filesystem>

namespace vantrel
{

namespace
{

// A missing argument reads as a void var, so handlers can index past what the page sent.
juce::var arg(const juce::Array<juce::var>& args, int index)
{
    return index < args.size() ? args.getReference(index) : juce::var();
}

bool isNumber(const juce::var& v)
{
    return v.isInt() || v.isInt64() || v.isDouble();
}

// A slot argument as an integer; a missing or non-numeric one is no slot.
std::optional<int> slotArgument(const juce::var& v)
{
    // Numbers and booleans convert directly (true gives 1). A string counts only when, trimmed, it
    // is non-empty and made of digits and minus signs, so " 3 " gives 3 and "3.5" gives no slot.
    if (isNumber(v) || v.isBool())
        return static_cast<int>(v);
    if (v.isString() && v.toString().trim().containsOnly("-0123456789") && v.toString().trim().isNotEmpty())
        return v.toString().trim().getIntValue();
    return std::nullopt;
}

// Valid slots run from 0 to kSlots - 1, so a negative number from slotArgument fails here.
bool isSlot(std::optional<int> slot)
{
    return slot && *slot >= 0 && *slot < kSlots;
}

std::optional<Pattern> parse(const juce::var& text)
{
    return parsePattern(text.toString().toStdString());
}

juce::String utf8(const std::string& s)
{
    return juce::String::fromUTF8(s.data(), static_cast<int>(s.size()));
}

} // namespace

WebBridge::WebBridge(ZavidezEdereveva& p, BridgeServices& s, juce::File libraryFile)
    : processor(p), services(s), userLibrary(std::move(libraryFile)), appInterface(p.getAppInterface())
{
    // Processor change broadcasts trigger a state push, and the stamp taken now is the baseline
    // the timer compares against.
    processor.addChangeListener(this);
    libraryStamp = libraryFileStamp();
}

WebBridge::~WebBridge()
{
    // Gestures are closed before the listener is removed, so no host gesture outlives the bridge.
    pageGone();
    processor.removeChangeListener(this);
}

void WebBridge::pageGone()
{
    // A host must never keep a gesture open after the page that began it is gone.
    for (const auto& id : openGestures)
        if (auto* param = processor.getParameterState().getParameter(id))
            param->endChangeGesture();
    openGestures.clear();
    helloSeen = false;
}

void WebBridge::debugLine(const juce::String& message)
{
    // Silent unless VANTREL_WEB_DEBUG is set to something non-empty; each line goes to stderr and
    // is flushed at once.
    if (juce::SystemStats::getEnvironmentVariable("VANTREL_WEB_DEBUG", {}).isEmpty())
        return;
    const auto line = ("Vantrel " + message + "\n").toStdString();
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

juce::String WebBridge::call(const juce::String& name, const juce::Array<juce::var>& arguments)
{
    // The page packs its arguments into one "json:" string holding an array.
    juce::Array<juce::var> unpacked = arguments;
    // The arguments are replaced only by a single "json:" string whose rest parses to an array;
    // anything else is dispatched as given. substring(5) drops the prefix.
    if (arguments.size() == 1 && arguments[0].isString() &&
        arguments[0].toString().startsWith(BridgeJson::kPrefix))
        if (auto parsed = BridgeJson::parse(arguments[0].toString().substring(5));
            parsed && parsed->isArray())
            unpacked = *parsed->getArray();
    // Every reply is packed, even for an unknown name, whose void result is written as
    // "json:null".
    return BridgeJson::pack(dispatch(name, unpacked));
}

juce::var WebBridge::dispatch(const juce::String& name, Args args)
{
    if (name == "hello")
        return hello();
    if (name == "log")
    {
        pageLog.add(arg(args, 0).toString());
        debugLine("page: " + arg(args, 0).toString());
        return true;
    }
    if (name == "ready")
    {
        readyReport = arg(args, 0);
        debugLine("ready: " + BridgeJson::write(readyReport, false));
        return true;
    }
    if (name == "setPattern")
        return setPattern(args);
    if (name == "auditionPattern")
        return auditionPattern(args);
    if (name == "showLayer")
        return showLayer(args);
    if (name == "setSlot")
        return setSlot(args);
    if (name == "setPreview")
        return setPreview(args);
    if (name == "setChain")
        return setChain(args);
    if (name == "setParam")
        return setParam(args);
    if (name == "gesture")
        return gesture(args);
    if (name == "undo" || name == "redo")
    {
        // State is forced out whether or not anything was undone, so the page gets the current
        // state either way.
        const bool done = name == "undo" ? processor.undo() : processor.redo();
        pushState(true);
        return done;
    }
    if (name == "setNotice")
    {
        UiSettings::shared().setNotice(arg(args, 0).toString(), arg(args, 1));
        pushState(true);
        return true;
    }
    if (name == "openNews")
    {
        const auto& url = processor.getUpdateChecker().getResult().newsUrl;
        // The news address is opened only when Links::isOpenable accepts it; the reply is true
        // either way.
        if (Links::isOpenable(url))
            services.openInBrowser(url);
        return true;
    }
    if (name == "checkUpdates")
    {
        processor.getUpdateChecker().requestUpdateCheck(true);
        pushState(true);
        return true;
    }
    if (name == "download")
    {
        services.openInBrowser(UpdateCheck::downloadAddress(processor.getUpdateChecker().getResult()));
        return true;
    }
    if (name == "setScale")
    {
        auto& settings = UiSettings::shared();
        // Replies with the scale the settings hold after the change, not the number asked for, and
        // the editor resizes to that stored value.
        settings.setScale(static_cast<float>(arg(args, 0)));
        services.scaleChanged(settings.getScale());
        return static_cast<double>(settings.getScale());
    }
    if (name == "library")
        return library(args);
    if (name == "copy")
    {
        // Copied text gets kClipboardPrefix in front of what the page supplied.
        services.setClipboardText(utf8(std::string(kClipboardPrefix)) + arg(args, 0).toString());
        return true;
    }
    if (name == "paste")
        return paste();
    if (name == "app")
        return app(args);
    return {};
}

juce::var WebBridge::hello()
{
    debugLine("hello");
    // Setting helloSeen turns pushes back on. Clearing the last-sent texts makes the next state
    // and peaks checks send even if a previous page saw the same values.
    helloSeen = true;
    userLibrary.load();
    libraryStamp = libraryFileStamp();
    lastStateText.clear();
    lastPeaksText.clear();
    lastAppText.clear();
    shownLayer = 0;

    // A placeholder play record, stopped at position 0 and 120 BPM; ticks send the real ones.
    auto* play = new juce::DynamicObject();
    play->setProperty("running", false);
    play->setProperty("pos", 0);
    play->setProperty("bpm", 120);

    auto* reply = new juce::DynamicObject();
    reply->setProperty("platform", BridgeRecords::platformName());
    reply->setProperty("ipad", false);
    // Tells the page whether a standalone transport exists.
    reply->setProperty("app", appInterface != nullptr);
    reply->setProperty("version", ZavidezEdereveva::kVersionText);
    reply->setProperty("scale", static_cast<double>(UiSettings::shared().getScale()));
    reply->setProperty("about", BridgeRecords::aboutText());
    reply->setProperty("params", BridgeRecords::params(processor));
    reply->setProperty("state", BridgeRecords::state(processor, processor.getUpdateChecker(), seq,
                                                     juce::Time::currentTimeMillis()));
    reply->setProperty("library", userLibrary.toBridgeObject());
    reply->setProperty("play", juce::var(play));
    // The page starts from this app state; only later changes are pushed.
    const auto appState =
        appInterface != nullptr ? BridgeRecords::appState(appInterface->getState()) : juce::var();
    if (appInterface != nullptr)
        lastAppText = BridgeJson::write(appState, false);
    reply->setProperty("appState", appState);
    return juce::var(reply);
}

juce::var WebBridge::setPattern(Args args)
{
    const auto slot = slotArgument(arg(args, 0));
    const auto pattern = parse(arg(args, 1));
    // The pattern is set only when the text parses and the slot is valid, but changed still runs,
    // so the page receives state either way.
    const bool ok = pattern && isSlot(slot);
    if (ok)
        processor.setSlotPattern(*slot, *pattern);
    changed(arg(args, 2));
    return ok;
}

juce::var WebBridge::auditionPattern(Args args)
{
    const auto slot = slotArgument(arg(args, 0));
    const auto text = arg(args, 1).toString();
    // Empty text ends any audition, whatever the slot argument holds.
    if (text.isEmpty())
    {
        processor.endAudition();
        return true;
    }
    const auto pattern = parse(text);
    if (!pattern || !isSlot(slot))
        return false;
    processor.auditionPattern(*slot, *pattern);
    return true;
}

juce::var WebBridge::showLayer(Args args)
{
    // The layer is clamped to 0..kLayers - 1, and clearing lastPeaksText makes pushPeaks send the
    // new layer even when its values match the old one.
    shownLayer = std::clamp(static_cast<int>(arg(args, 0)), 0, ZavidezEdereveva::kLayers - 1);
    lastPeaksText.clear();
    pushPeaks();
    return true;
}

juce::var WebBridge::setSlot(Args args)
{
    const auto slot = slotArgument(arg(args, 0));
    if (isSlot(slot))
        processor.selectSlot(*slot);
    changed(arg(args, 1));
    return isSlot(slot);
}

juce::var WebBridge::setPreview(Args args)
{
    // Replies with the preview flag as the processor reports it after the set.
    processor.setPreview(static_cast<bool>(arg(args, 0)));
    changed(arg(args, 1));
    return processor.isPreviewOn();
}

juce::var WebBridge::setChain(Args args)
{
    processor.setChain(arg(args, 0).toString());
    changed(arg(args, 1));
    return true;
}

juce::var WebBridge::setParam(Args args)
{
    const auto id = arg(args, 0).toString();
    // Page IDs are looked up in the hostparams table; an unknown ID sets nothing, yet state is
    // still pushed and the reply is true.
    double value = static_cast<double>(arg(args, 1));
    if (const auto* fact = hostparams::findByPageId(id.toStdString()))
    {
        // Toggles snap at 0.5 (0.7 becomes 1.0) and non-real kinds round to whole numbers, before
        // the value is converted to the host's 0..1 range.
        if (fact->kind == hostparams::Kind::toggle)
            value = value > 0.5 ? 1.0 : 0.0;
        else if (fact->kind != hostparams::Kind::real)
            value = std::round(value);
        if (auto* param = processor.getParameterState().getParameter(fact->id))
        {
            const float normalised = param->convertTo0to1(static_cast<float>(value));
            // A set outside a drag is wrapped in its own begin/end, so the host records one
            // gesture; inside an open drag, the drag's gesture covers it.
            const bool inGesture = openGestures.contains(id);
            if (!inGesture)
                param->beginChangeGesture();
            param->setValueNotifyingHost(normalised);
            if (!inGesture)
                param->endChangeGesture();
        }
    }
    changed(arg(args, 2));
    return true;
}

juce::var WebBridge::gesture(Args args)
{
    const auto id = arg(args, 0).toString();
    const bool starting = static_cast<bool>(arg(args, 1));
    // Only the continuous parameters are dragged, so only they hold a gesture open.
    const auto* fact = hostparams::findByPageId(id.toStdString());
    // Other kinds and unknown IDs are answered with true and hold nothing open.
    if (fact == nullptr || fact->kind != hostparams::Kind::real)
        return true;
    auto* param = processor.getParameterState().getParameter(fact->id);
    if (param == nullptr)
        return true;
    // A second start, or an end without a start, is ignored, so begin and end calls stay paired
    // per parameter.
    if (starting && !openGestures.contains(id))
    {
        openGestures.add(id);
        param->beginChangeGesture();
    }
    else if (!starting && openGestures.contains(id))
    {
        openGestures.removeString(id);
        param->endChangeGesture();
    }
    return true;
}

juce::var WebBridge::library(Args args)
{
    const auto action = arg(args, 0).toString();
    const auto kind = arg(args, 1).toString();
    const auto name = arg(args, 2).toString();
    const auto text = arg(args, 3).toString();
    const auto category = arg(args, 4).toString();
    // Empty for an unknown kind; then remove does nothing yet still reports ok, and save fails.
    const auto list = UserLibrary::listForBridgeKey(kind);

    // Reloaded before every change, so that edits made in another instance are kept.
    userLibrary.load();
    bool ok = false;
    if (action == "remove")
    {
        if (list)
            userLibrary.remove(*list, name);
        ok = true;
    }
    else if (action == "save" && list)
        ok = userLibrary.save(*list, name, text, category);

    // The timer must not report this editor's own write back to it.
    libraryStamp = libraryFileStamp();

    auto* answer = new juce::DynamicObject();
    // The reply carries the reloaded library whatever the outcome.
    answer->setProperty("ok", ok);
    answer->setProperty("library", userLibrary.toBridgeObject());
    return juce::var(answer);
}

juce::var WebBridge::paste()
{
    const auto clipboard = services.getClipboardText().toStdString();
    // Returns an empty string when the clipboard holds nothing that pasteText accepts.
    if (auto text = pasteText(clipboard))
        return utf8(*text);
    return juce::String();
}

juce::var WebBridge::app(Args args)
{
    // Only the standalone app has a transport of its own; in the plug-in this does nothing.
    if (appInterface == nullptr)
        return true;
    const auto command = arg(args, 0).toString();
    const auto value = arg(args, 1);
    // A boolean or a number sets the play state directly; any other value flips the current state.
    if (command == "play")
        // A missing or non-boolean value toggles, the way a play button does.
        appInterface->setPlaying(value.isBool() || isNumber(value) ? static_cast<bool>(value)
                                                                   : !appInterface->getState().playing);
    else if (command == "source")
    {
        // An unrecognised source name is ignored, and the tempo changes only when the value is a
        // number.
        if (const auto source = AppInterface::sourceNamed(value.toString()))
            appInterface->setSource(*source);
    }
    else if (command == "tempo" && isNumber(value))
        appInterface->setTempo(static_cast<double>(value));
    // Runs after every command, but sends only if the app state differs from the last app text.
    pushAppState();
    return true;
}

void WebBridge::changed(const juce::var& changeNumber)
{
    // seq only rises, so an older change number arriving late leaves it unchanged; the forced push
    // then sends it back.
    if (isNumber(changeNumber))
        seq = std::max(seq, static_cast<double>(changeNumber));
    pushState(true);
}

void WebBridge::pushState(bool force)
{
    if (!helloSeen)
        return;
    const auto record =
        BridgeRecords::state(processor, processor.getUpdateChecker(), seq, juce::Time::currentTimeMillis());
    auto text = BridgeJson::write(record, false);
    // Records are compared as JSON text; force sends even an unchanged record, as happens after
    // every page call routed through changed.
    if (force || text != lastStateText)
    {
        lastStateText = std::move(text);
        emit("state", record);
    }
}

void WebBridge::pushPeaks()
{
    if (!helloSeen)
        return;
    const auto values = BridgeRecords::peaks(processor, shownLayer);
    auto text = BridgeRecords::peaksText(values);
    // Sent only when the scaled peaks text differs from the last one sent.
    if (text != lastPeaksText)
    {
        lastPeaksText = std::move(text);
        emit("peaks", BridgeRecords::peaksArray(values));
    }
}

void WebBridge::pushAppState()
{
    // Without an app interface (always so in the plug-in) there is no app state.
    if (appInterface == nullptr || !helloSeen)
        return;
    const auto record = BridgeRecords::appState(appInterface->getState());
    auto text = BridgeJson::write(record, false);
    if (text != lastAppText)
    {
        lastAppText = std::move(text);
        emit("app", record);
    }
}

void WebBridge::checkLibraryFile()
{
    const auto stamp = libraryFileStamp();
    // The library is reloaded and resent only when the file's stamp has moved; library() refreshes
    // the stamp after its own writes.
    if (stamp == libraryStamp)
        return;
    userLibrary.load();
    libraryStamp = stamp;
    emit("library", userLibrary.toBridgeObject());
}

void WebBridge::tick()
{
    if (!helloSeen)
        return;

    const auto report = BridgeRecords::readPlay(processor);
    // updates is the first engine's publish counter, and staleTicks counts the ticks since it last
    // moved.
    const bool moved = report.updates != lastUpdates;
    staleTicks = moved ? 0 : staleTicks + 1;
    lastUpdates = report.updates;

    // Playing counts as running only while the counter has moved within the last 7 ticks and the
    // engine is playing the shown slot. On the eighth tick without a move, running drops and one
    // stopped record goes out.
    const bool running = report.playing && staleTicks <= 7 && report.slot == processor.getShownSlot();
    // A play record goes out when running flips, and on every tick the counter moves while
    // running.
    if (running != lastRunning || (running && moved))
    {
        lastRunning = running;
        emit("play", BridgeRecords::play(report, running));
    }

    ++tickCount;
    // State and peaks are checked every 3rd tick, the library file and app state every 30th; on
    // multiples of 30 both run.
    if (tickCount % 3 == 0)
    {
        pushState(false);
        pushPeaks();
    }
    if (tickCount % 30 == 0)
    {
        checkLibraryFile();
        pushAppState();
    }
}

void WebBridge::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Not forced, so processor broadcasts that leave the record unchanged send nothing.
    pushState(false);
}

void WebBridge::emit(const char* event, const juce::var& value)
{
    if (helloSeen)
        services.emitEvent(event, BridgeJson::pack(value));
}

juce::int64 WebBridge::libraryFileStamp() const
{
    // The file's own time in nanoseconds: whole seconds would miss a second save
    // made within the same second as the first.
    std::error_code error;
    const auto path = std::filesystem::path(userLibrary.getFile().getFullPathName().toStdString());
    const auto time = std::filesystem::last_write_time(path, error);
    // Any filesystem error, a missing file included, gives 0, so a file that appears later counts
    // as a change.
    if (error)
        return 0;
    return static_cast<juce::int64>(time.time_since_epoch().count());
}

} // namespace vantrel
