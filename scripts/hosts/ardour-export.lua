-- Loads the host check's session and exports SECONDS of the master bus from the start
-- to DIR/NAME.wav: ardour-export.lua SESSIONDIR SESSION SECONDS DIR NAME.
local sessdir, sess, seconds, dir, name = arg[1], arg[2], tonumber(arg[3]), arg[4], arg[5]
local s = load_session(sessdir, sess)
assert(s, "could not load the session")
for r in s:get_routes():iter() do
  for i = 0, 8 do
    local p = r:nth_plugin(i)
    if p:isnil() then break end
    print("processor", r:name(), p:display_name(), p:active())
  end
end
local e = s:simple_export()
e:set_name(name)
e:set_folder(dir)
e:set_range(0, math.floor(seconds * 48000))
-- Ardour's own "WAV @ session-rate" preset.
assert(e:set_preset("75969a1c-3133-4694-864b-a1fa50e43348"), "no WAV export preset")
assert(e:run_export(), "the export failed")
close_session()
