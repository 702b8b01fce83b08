// Vantrel as an application of its own: the processor, its editor in a window, and
// the app's transport playing the drum loop or the live input through it on the
// sound card, a JACK server or, with neither, the app's own silent clock.
//
//   Vantrel [--clock] [--play] [--audio-settings] [--quit-after SECONDS [--screenshot FILE.png]]
//
// --clock skips the sound cards; --play starts the transport at once; --audio-settings
// opens the audio settings (the title bar's button does too); --quit-after
// quits by itself after that long (writing the window's picture first, if asked) and
// then prints one line of JSON saying what ran: {"device", "clock", "editor",
// "width", "height", "blocks", "playing", "beats"}.
#include "app/AppAudio.h"
#include "app/AppSettings.h"
#include "app/ScreenCapture.h"
#include "entry/EditorChoice.h"
#include "plugin/ZavidezEdereveva.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <iostream>

namespace vantrel
{
namespace
{

struct Options
{
    bool clockOnly = false;
    bool play = false;
    bool audioSettings = false;
    double quitAfterSeconds = -1.0;
    juce::File screenshot;
};

Options readOptions(const juce::StringArray& args)
{
    Options options;
    for (int i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--clock")
            options.clockOnly = true;
        else if (args[i] == "--play")
            options.play = true;
        else if (args[i] == "--audio-settings")
            options.audioSettings = true;
        else if (args[i] == "--quit-after" && i + 1 < args.size())
            options.quitAfterSeconds = std::max(0.0, args[++i].getDoubleValue());
        else if (args[i] == "--screenshot" && i + 1 < args.size())
            options.screenshot = juce::File::getCurrentWorkingDirectory().getChildFile(args[++i]);
    }
    return options;
}

// The app's window: the editor under a title bar that also holds the button to the
// audio device settings (which device, rate, block size, inputs and MIDI inputs).
class AppWindow final : public juce::DocumentWindow
{
public:
    AppWindow(juce::AudioProcessorEditor* editor, juce::AudioDeviceManager& devicesToUse)
        : juce::DocumentWindow("Vantrel", juce::Colour(0xff131418),
                               juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
          devices(devicesToUse)
    {
        setUsingNativeTitleBar(false);
        setResizable(false, false);
        audioButton.setTooltip("Pick the sound card or JACK, the sample rate and the inputs");
        audioButton.onClick = [this] { showAudioSettings(); };
        juce::Component::addAndMakeVisible(audioButton);
        // The editor sizes itself (its window size setting); the window follows it.
        setContentOwned(editor, true);
        centreWithSize(getWidth(), getHeight());
        setVisible(true);
    }

    // The settings dialog talks to the device manager: it goes with the window, before the devices.
    ~AppWindow() override { delete settingsDialog.getComponent(); }

    void resized() override
    {
        juce::DocumentWindow::resized();
        const int bar = getTitleBarHeight();
        audioButton.setBounds(6, 3, 110, std::max(0, bar - 6));
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }

    void showAudioSettings()
    {
        auto selector = std::make_unique<juce::AudioDeviceSelectorComponent>(devices, 0, 2, 1, 2, true, false,
                                                                             true, false);
        selector->setSize(500, 420);
        juce::DialogWindow::LaunchOptions options;
        options.content.setOwned(selector.release());
        options.dialogTitle = "Audio settings";
        options.dialogBackgroundColour = juce::Colour(0xff1c1e24);
        options.componentToCentreAround = this;
        options.useNativeTitleBar = false;
        options.resizable = false;
        delete settingsDialog.getComponent();
        settingsDialog = options.launchAsync();
    }

private:
    juce::AudioDeviceManager& devices;
    juce::TextButton audioButton{"Audio settings"};
    juce::Component::SafePointer<juce::DialogWindow> settingsDialog;
};

class VantrelApplication final : public juce::JUCEApplication,
                                 private juce::Timer,
                                 private juce::ChangeListener
{
public:
    const juce::String getApplicationName() override { return "Vantrel"; }
    const juce::String getApplicationVersion() override { return ZavidezEdereveva::kVersionText; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}
    void systemRequestedQuit() override { quit(); }

    void initialise(const juce::String&) override
    {
        options = readOptions(getCommandLineParameterArray());

        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
        processor = std::make_unique<ZavidezEdereveva>(EditorChoice::createEditor);
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        transport = std::make_unique<AppTransport>();
        processor->setAppInterface(transport.get());
        audio = std::make_unique<AppAudio>(*processor, *transport);

        const auto settingsFile = AppSettings::defaultFile();
        const auto savedSetup = AppSettings::savedDeviceSetup(settingsFile);
        if (const auto error = devices.open(savedSetup.get(), options.clockOnly); error.isNotEmpty())
            std::cerr << "Vantrel: no audio: " << error.toStdString() << '\n';
        deviceChanged();
        devices.addChangeListener(this);
        devices.addAudioCallback(audio.get());
        // Notes from every MIDI input pick patterns, as they do in a host.
        for (const auto& input : juce::MidiInput::getAvailableDevices())
            devices.setMidiInputDeviceEnabled(input.identifier, true);
        devices.addMidiInputDeviceCallback({}, &audio->midiInput());

        AppSettings::load(settingsFile, *processor, *transport);
        if (options.play)
            transport->setPlaying(true);

        window = std::make_unique<AppWindow>(processor->createEditorIfNeeded(), devices);
        if (options.audioSettings)
            window->showAudioSettings();
        if (options.quitAfterSeconds >= 0.0)
            startTimer(static_cast<int>(options.quitAfterSeconds * 1000.0));
    }

    void shutdown() override
    {
        stopTimer();
        AppSettings::save(AppSettings::defaultFile(), *processor, *transport, devices.createStateXml());

        auto* report = new juce::DynamicObject();
        report->setProperty("device", devices.getCurrentAudioDevice() != nullptr
                                          ? devices.getCurrentAudioDevice()->getName()
                                          : juce::String());
        report->setProperty("clock", devices.onOwnClock());
        report->setProperty("editor",
                            EditorChoice::forThisProcess() == EditorChoice::Kind::web ? "web" : "native");
        if (auto* content = window != nullptr ? window->getContentComponent() : nullptr)
        {
            report->setProperty("width", content->getWidth());
            report->setProperty("height", content->getHeight());
        }

        // The editor goes before the processor it shows, the audio before the transport it reads.
        window = nullptr;
        devices.removeChangeListener(this);
        devices.removeMidiInputDeviceCallback({}, &audio->midiInput());
        devices.removeAudioCallback(audio.get());
        devices.closeAudioDevice();
        report->setProperty("blocks", static_cast<juce::int64>(audio->blocksRendered()));
        report->setProperty("playing", transport->getState().playing);
        report->setProperty("beats", transport->beats());
        audio = nullptr;
        processor->setAppInterface(nullptr);
        processor = nullptr;
        transport = nullptr;

        if (options.quitAfterSeconds >= 0.0)
            std::cout << juce::JSON::toString(juce::var(report), true).toStdString() << std::endl;
        else
            delete report;
    }

private:
    void timerCallback() override
    {
        stopTimer();
        if (options.screenshot != juce::File() && window != nullptr)
        {
            // The window as the screen shows it, the web view's embedded window included;
            // a snapshot of the components where no X display can be read.
            auto image = captureScreenArea(window->getScreenBounds());
            if (!image.isValid())
                image = window->createComponentSnapshot(window->getLocalBounds());
            options.screenshot.deleteFile();
            juce::FileOutputStream out(options.screenshot);
            juce::PNGImageFormat png;
            if (!out.openedOk() || !png.writeImageToStream(image, out))
                std::cerr << "Vantrel: could not write " << options.screenshot.getFullPathName().toStdString()
                          << '\n';
        }
        quit();
    }

    void changeListenerCallback(juce::ChangeBroadcaster*) override { deviceChanged(); }

    // The transport tells the editors which device plays and whether it can listen.
    void deviceChanged()
    {
        auto* device = devices.getCurrentAudioDevice();
        const bool hasInput = device != nullptr && !device->getActiveInputChannels().isZero();
        transport->setDevice(device != nullptr && !devices.onOwnClock() ? device->getName() : juce::String(),
                             hasInput);
    }

    Options options;
    std::unique_ptr<ZavidezEdereveva> processor;
    std::unique_ptr<AppTransport> transport;
    std::unique_ptr<AppAudio> audio;
    AppDeviceManager devices;
    std::unique_ptr<AppWindow> window;
};

} // namespace
} // namespace vantrel

// The standalone wrapper's main() asks for the application here (the wrapper is built
// with JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP, so JUCE's own app is left out).
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new vantrel::VantrelApplication();
}
