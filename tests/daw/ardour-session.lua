-- Runs inside Ardour's headless Lua session tool (ardour7-lua), in steps, each a fresh process
-- as a musician's sittings are. SORVIA_STEP=first-start only starts the audio engine;
-- SORVIA_STEP=save makes a project with a stereo track, puts Sorvia on it, sets every parameter
-- away from its default, plays two seconds and saves; SORVIA_STEP=check opens that project again,
-- compares what Sorvia reports with what was saved, and saves it as the snapshot "reopened".
-- Each step prints a line the calling script looks for, since a Lua error does not end the tool
-- with a failure.
local folder = assert(os.getenv("SORVIA_SESSION"), "SORVIA_SESSION names the project folder")
local step = os.getenv("SORVIA_STEP")
local expectedFile = folder .. "/expected-parameters.txt"
local parameterCount = 8 -- the bypass parameter the host adds is the host's own business

-- Normalised values, away from every default (power on, CLASSIC, and the six controls).
local wanted = { 1.0, 0.0, 0.8, 0.25, 0.9, 0.1, 1.0, 0.75 }
-- Rate is stored to the plug-in's 0.001 Hz step, which moves its normalised value by ~2e-5.
local tolerance = 1e-4

assert(AudioEngine:set_backend("JACK", "", ""), "the JACK backend")
assert(AudioEngine:start(false) == 0, "the audio engine starts")

local function sorviaOn(track)
    local processor = track:nth_plugin(0)
    assert(not processor:isnil(), "Sorvia is on the track")
    return processor
end

if step == "first-start" then
    print("SORVIA STARTED")
elseif step == "save" then
    assert(create_session(folder, "recall", 48000), "a new project")
    local track = Session:new_audio_track(2, 2, nil, 1, "Guitar", ARDOUR.PresentationInfo.max_order,
                                          ARDOUR.TrackMode.Normal, true):front()
    local plugin = ARDOUR.LuaAPI.new_plugin(Session, "Sorvia", ARDOUR.PluginType.VST3, "")
    assert(not plugin:isnil(), "Ardour found Sorvia")
    assert(track:add_processor_by_index(plugin, 0, nil, true) == 0, "Sorvia goes on the track")
    local processor = sorviaOn(track)
    for index, value in ipairs(wanted) do
        assert(ARDOUR.LuaAPI.set_processor_param(processor, index - 1, value), "parameter " .. index - 1)
    end
    Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep(2000000)
    Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep(300000)
    assert(Session:transport_sample() > 48000, "the project played")
    local file = assert(io.open(expectedFile, "w"))
    for index = 0, parameterCount - 1 do
        file:write(string.format("%.9g\n", ARDOUR.LuaAPI.get_processor_param(processor, index, true)))
    end
    file:close()
    assert(Session:save_state("", false, false, false, false, false) == 0, "the project saves")
    close_session()
    print("SORVIA SAVED")
elseif step == "check" then
    assert(load_session(folder, "recall"), "the project opens")
    local processor = sorviaOn(Session:route_by_name("Guitar"))
    local plugin = processor:to_insert():plugin(0)
    local mismatches, index = 0, 0
    for line in io.lines(expectedFile) do
        local saved, recalled = tonumber(line), ARDOUR.LuaAPI.get_processor_param(processor, index, true)
        print(plugin:parameter_label(index), saved, recalled)
        if math.abs(saved - recalled) > tolerance then mismatches = mismatches + 1 end
        index = index + 1
    end
    assert(index == parameterCount, "every parameter was saved")
    -- Saved again as a second snapshot, so the calling script can compare Sorvia's own state.
    assert(Session:save_state("reopened", false, false, false, false, false) == 0, "the snapshot saves")
    close_session()
    if mismatches == 0 then print("SORVIA RECALLED") end
else
    error("SORVIA_STEP is save or check")
end
AudioEngine:stop(false)
