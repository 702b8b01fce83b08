// The native editor on a processor set up as a host sets it up, shown on the
// (virtual) desktop so that mouse events take the way real ones take: through the
// window's peer, hit-testing down the scaled component tree.
#pragma once

#include <gtest/gtest.h>

#include "editor/native/ZovuvozEditor.h"
#include "plugin/processor_harness.h"

#include <memory>

namespace vantrel::test
{

struct EditorHarness
{
    ProcessorHarness host;
    vantrel::ZavidezEdereveva& processor = *host.processor;
    std::unique_ptr<vantrel::ZovuvozEditor> editor;
    juce::int64 eventTime = 1000;

    /** Starts from the default window size and an empty user library. */
    EditorHarness()
    {
        resetUserFiles();
        open();
    }

    static void resetUserFiles();

    /** (Re)opens the editor as a host does. */
    void open()
    {
        editor.reset(); // the old one leaves the processor before the new one joins
        editor.reset(new vantrel::ZovuvozEditor(processor));
        editor->setVisible(true);
    }

    /**
     * A left click at a point of `target` (its centre by default): the component under
     * that point of the window, found by hit-testing down the scaled tree as the
     * window's peer does, gets a mouse down and a mouse up.
     */
    void click(juce::Component& target, std::optional<juce::Point<int>> at = {},
               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto inEditor =
            editor->getLocalPoint(&target, at.value_or(target.getLocalBounds().getCentre()));
        auto* hit = editor->getComponentAt(inEditor);
        ASSERT_NE(hit, nullptr);
        ASSERT_TRUE(hit == &target || target.isParentOf(hit)) << "another component lies over the target";
        const auto local = hit->getLocalPoint(editor.get(), inEditor).toFloat();
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto down = juce::Time(eventTime += 200);
        auto event = [&](juce::ModifierKeys m, juce::Time t)
        {
            return juce::MouseEvent(source, local, m, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, hit, hit, t, local, down,
                                    1, false);
        };
        hit->mouseDown(event(mods, down));
        hit->mouseUp(event(mods, juce::Time(eventTime += 50)));
    }

    /** Puts the editor in a window of its own, as a host does, so it can take the keyboard focus. */
    void showInWindow()
    {
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
    }

    /** A key as the window gets it: to the focused component, then up its parents until one uses it. */
    bool press(const juce::KeyPress& key)
    {
        auto* peer = editor->getPeer();
        return peer != nullptr && peer->handleKeyPress(key);
    }

    /** Delivers the processor's pending change broadcast, as the message loop would. */
    void deliverChanges() { processor.dispatchPendingMessages(); }

    /** Renders one block of silence with the transport in the given state. */
    void playBlock(bool playing = true)
    {
        host.head.setPlaying(playing);
        host.run(juce::AudioBuffer<float>(2, 512), [](int) { return 512; });
    }
};

} // namespace vantrel::test
