/*
 * Generates the JavaScript that gives a page window.__JUCE__, built on a WebKit script message
 * handler named vantrel, plus the one-line scripts that deliver events to it. script embeds the
 * native function list and the platform, as ASCII-only JSON, inside frozen initialisation data. If
 * __JUCE__ already exists, the script returns early and leaves it as it is. eventScript calls the
 * emitByBackend defined there, so it only works after script has run in the page.
 */
#include "editor/web/PageContract.h"

#include "editor/web/BridgeJson.h"

namespace vantrel::PageContract
{

juce::String script(const juce::StringArray& nativeFunctions, const juce::String& platform)
{
    juce::Array<juce::var> names;
    for (const auto& f : nativeFunctions)
        names.add(f);
    auto* data = new juce::DynamicObject();
    data->setProperty("__juce__functions", names);
    // The platform goes in as a one-element array, and the list of registered global event IDs
    // starts empty.
    data->setProperty("__juce__platform", juce::Array<juce::var>{platform});
    data->setProperty("__juce__registeredGlobalEventIds", juce::Array<juce::var>());
    // ASCII-only JSON is also a valid JavaScript literal, so it is spliced straight into the
    // script below.
    const auto initialisation = BridgeJson::write(juce::var(data), true);

    // The message handler is taken once, here, so that the page's own code never
    // needs it. Every listener runs even when one throws; the error is rethrown
    // outside so the page's error reporting still sees it.
    return R"JS((function () {
  if (window.__JUCE__) return;
  var channel = window.webkit.messageHandlers.vantrel;
  var listeners = new Map();
  var nextId = 0;
  var backend = {
    addEventListener: function (eventId, fn) {
      if (!listeners.has(eventId)) listeners.set(eventId, new Map());
      var id = ++nextId;
      listeners.get(eventId).set(id, fn);
      return [eventId, id];
    },
    removeEventListener: function (token) {
      var map = listeners.get(token[0]);
      if (map) map.delete(token[1]);
    },
    emitEvent: function (eventId, payload) {
      channel.postMessage(JSON.stringify({ eventId: eventId, payload: payload }));
    },
    emitByBackend: function (eventId, payload) {
      var map = listeners.get(eventId);
      if (!map) return;
      Array.from(map.values()).forEach(function (fn) {
        try { fn(payload); } catch (e) { setTimeout(function () { throw e; }); }
      });
    }
  };
  Object.defineProperty(window, '__JUCE__', {
    value: Object.freeze({ backend: Object.freeze(backend), initialisationData: Object.freeze()JS" +
           initialisation + R"JS() }),
    writable: false, configurable: false, enumerable: false
  });
})();
)JS";
}

juce::String eventScript(const juce::String& eventId, const juce::var& payload)
{
    // Both the event ID and the payload are written as JSON, so quotes and backslashes in either
    // are escaped instead of breaking the call.
    return "window.__JUCE__.backend.emitByBackend(" + BridgeJson::write(eventId, true) + "," +
           BridgeJson::write(payload, true) + ");\n";
}

} // namespace vantrel::PageContract
