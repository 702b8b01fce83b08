-- Makes the host check's Ardour session: one stereo audio track with the plug-in as its
-- first processor. Run by ardour7-lua: ardour-session.lua DIR NAME FORMAT ID
-- (FORMAT "LV2" with the plug-in's URI, or "VST3" with its name). The WAV region is
-- added to the saved session by test-hosts.sh, since Ardour's Lua has no import.
local dir, name, format, id = arg[1], arg[2], arg[3], arg[4]
local s = create_session(dir, name, 48000)
assert(s, "could not create the session")
local tracks = s:new_audio_track(2, 2, nil, 1, "Sine", ARDOUR.PresentationInfo.max_order,
                                 ARDOUR.TrackMode.Normal, true, false)
local track = tracks:front()
local kind = format == "LV2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
local plugin = ARDOUR.LuaAPI.new_plugin(s, id, kind, "")
assert(not plugin:isnil(), "Ardour cannot load the " .. format .. " plug-in " .. id)
assert(track:to_route():add_processor_by_index(plugin, 0, nil, true) == 0, "could not add the plug-in")
s:save_state("", false, false, false, false, false)
print("plugin", plugin:display_name())
close_session()
