-- Runs inside Ardour's headless Lua session tool (ardour7-lua), in steps, each a fresh process
-- as a musician's sittings are. SORVIA_STEP=first-start only starts the audio engine;
-- SORVIA_STEP=save makes a project with a stereo track, puts Sorvia on it (SORVIA_FORMAT: VST3 or
-- LV2), sets every parameter away from its default, plays two seconds and saves;
-- SORVIA_STEP=check opens that project again, compares what Sorvia reports with what was saved,
-- and saves it as the snapshot "reopened".
-- Each step prints a line the calling script looks for, since a Lua error does not end the tool
-- with a failure.
local folder = assert(os.getenv("SORVIA_SESSION"), "SORVIA_SESSION names the project folder")
local step = os.getenv("SORVIA_STEP")
local lv2 = os.getenv("SORVIA_FORMAT") == "LV2"
local expectedFile = folder .. "/expected-parameters.txt"
local parameterCount = 8 -- the bypass parameter the host adds is the host's own business

-- Normalised values, away from every default (power on, CLASSIC, and the six controls).
local wanted = { 1.0, 0.0, 0.8, 0.25, 0.9, 0.1, 1.0, 0.75 }
-- Rate is stored to the plug-in's 0.001 Hz step, which moves its normalised value by ~2e-5.
local tolerance = 1e-4

-- The LV2 publishes the parameters as patch:writable properties in their real units, which
-- Ardour offers as property controls: values away from every default, as above, in those units.
local ids = { "power", "mode", "rate", "depth", "mix", "tone", "width", "voice" }
local wantedReal = { power = 1, mode = 0, rate = 5.0, depth = 25, mix = 90, tone = 10, width = 100, voice = 75 }
local realTolerance = 1e-3

-- Ardour 7.3 keeps no value of such a property in the project and never asks the plug-in for
-- it, so a reopened project shows zeros there: the values are read from the plug-in's own state
-- as Ardour saved it, <project>/plugins/<processor id>/<state-dir>/state.ttl, whose StateString
-- is the plug-in's state block in JUCE's base64 (its own alphabet, bits least significant first).
local alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
local function juceBase64(text)
    local size, body = text:match("^(%d+)%.(.*)$")
    assert(size, "JUCE base64 text")
    size = tonumber(size)
    local bytes = {}
    for i = 1, size do bytes[i] = 0 end
    local bit = 0
    for character in body:gmatch(".") do
        local value = alphabet:find(character, 1, true) - 1
        for b = 0, 5 do
            local index = ((bit + b) >> 3) + 1
            if index <= size and (value >> b) & 1 == 1 then
                bytes[index] = bytes[index] | (1 << ((bit + b) & 7))
            end
        end
        bit = bit + 6
    end
    local characters = {}
    for i = 1, size do characters[i] = string.char(bytes[i]) end
    return table.concat(characters)
end

local function readFile(path)
    local file = assert(io.open(path, "rb"), path)
    local text = file:read("a")
    file:close()
    return text
end

-- The parameter values (id to real value) and preset name in the state Sorvia's LV2 left in
-- the given snapshot.
local function savedLv2State(snapshot)
    local project = readFile(folder .. "/" .. snapshot .. ".ardour")
    local processor = project:match('<Processor id="(%d+)" name="Sorvia"[^>]*type="lv2"')
    assert(processor, "Sorvia's LV2 in " .. snapshot)
    local stateDir = project:match('<Processor id="' .. processor .. '".-<lv2 [^>]*state%-dir="([^"]+)"')
    assert(stateDir, "Sorvia's state folder in " .. snapshot)
    local turtle = readFile(folder .. "/plugins/" .. processor .. "/" .. stateDir .. "/state.ttl")
    local block = juceBase64(assert(turtle:match('StateString> "([^"]+)"'), "a StateString"))
    local xml = block:sub(9) -- after JUCE's magic number and size
    local values = {}
    for id, value in xml:gmatch('<PARAM id="(%a+)" value="([^"]+)"') do values[id] = tonumber(value) end
    return values, xml:match('uiCurrentPresetName="([^"]*)"')
end

-- Counts the parameters whose value in the state differs from the wanted one, printing each.
local function lv2Mismatches(snapshot)
    local values = savedLv2State(snapshot)
    local mismatches = 0
    for _, id in ipairs(ids) do
        print(snapshot, id, wantedReal[id], values[id])
        if values[id] == nil or math.abs(values[id] - wantedReal[id]) > realTolerance then
            mismatches = mismatches + 1
        end
    end
    return mismatches
end

-- Sets each property control of Sorvia's LV2 as Ardour's generic editor does.
local function setLv2Properties(processor)
    local controls = processor:to_insert():to_automatable()
    local set = 0
    for parameter in controls:all_automatable_params():iter() do
        local control = controls:automation_control(parameter, false)
        local id = control:name():match("^property%-.*:(%a+)$")
        if id and wantedReal[id] then
            control:set_value(wantedReal[id], PBD.GroupControlDisposition.NoGroup)
            set = set + 1
        end
    end
    assert(set == parameterCount, "Ardour offers every parameter of the LV2")
end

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
    local plugin = lv2 and ARDOUR.LuaAPI.new_plugin(Session, "https://tolvar-audio.example/plugins/sorvia",
                                                    ARDOUR.PluginType.LV2, "")
                   or ARDOUR.LuaAPI.new_plugin(Session, "Sorvia", ARDOUR.PluginType.VST3, "")
    assert(not plugin:isnil(), "Ardour found Sorvia")
    assert(track:add_processor_by_index(plugin, 0, nil, true) == 0, "Sorvia goes on the track")
    local processor = sorviaOn(track)
    if lv2 then
        setLv2Properties(processor)
    else
        for index, value in ipairs(wanted) do
            assert(ARDOUR.LuaAPI.set_processor_param(processor, index - 1, value), "parameter " .. index - 1)
        end
    end
    Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep(2000000)
    Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep(300000)
    assert(Session:transport_sample() > 48000, "the project played")
    if not lv2 then
        local file = assert(io.open(expectedFile, "w"))
        for index = 0, parameterCount - 1 do
            file:write(string.format("%.9g\n", ARDOUR.LuaAPI.get_processor_param(processor, index, true)))
        end
        file:close()
    end
    assert(Session:save_state("", false, false, false, false, false) == 0, "the project saves")
    close_session()
    -- The LV2's values went to the plug-in as patch:Set messages: its saved state must hold them.
    if not lv2 or lv2Mismatches("recall") == 0 then print("SORVIA SAVED") end
elseif step == "check" then
    assert(load_session(folder, "recall"), "the project opens")
    local processor = sorviaOn(Session:route_by_name("Guitar"))
    local plugin = processor:to_insert():plugin(0)
    local mismatches, index = 0, 0
    if not lv2 then
        for line in io.lines(expectedFile) do
            local saved, recalled = tonumber(line), ARDOUR.LuaAPI.get_processor_param(processor, index, true)
            print(plugin:parameter_label(index), saved, recalled)
            if math.abs(saved - recalled) > tolerance then mismatches = mismatches + 1 end
            index = index + 1
        end
        assert(index == parameterCount, "every parameter was saved")
    end
    -- Saved again as a second snapshot, so the calling script can compare Sorvia's own state
    -- (and here, the LV2's values as the reopened plug-in itself reports them).
    assert(Session:save_state("reopened", false, false, false, false, false) == 0, "the snapshot saves")
    close_session()
    if lv2 then mismatches = lv2Mismatches("reopened") end
    if mismatches == 0 then print("SORVIA RECALLED") end
else
    error("SORVIA_STEP is save or check")
end
AudioEngine:stop(false)
