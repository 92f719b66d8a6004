// The module itself, below JUCE's hosting layer: its exports, the classes its factory registers
// and the program list its controller publishes, read through the VST3 interfaces directly.

#include "HostEnvironment.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <memory>
#include <vector>

namespace
{
using namespace Steinberg;

// Symbols a Linux VST3 module exports; LoadedModule looks them up by these names and the export
// test checks all three.
constexpr const char* factoryEntry = "GetPluginFactory";
constexpr const char* moduleEntry = "ModuleEntry";
constexpr const char* moduleExit = "ModuleExit";

// JUCE's wrapper derives the audio module's class ID from the codes "Tlvr" and "Sorv".
constexpr const char* audioModuleClassId = "ABCDEF019182FAEB546C7672536F7276";

// Drops one reference instead of deleting: VST3 objects count their references and free themselves
// when the last goes.
struct Release
{
    void operator()(FUnknown* object) const { object->release(); }
};
// Holds exactly one reference, so only pointers that arrive already counted, as queryInterface and
// createInstance results do, may be put in.
template <typename Interface> using Owned = std::unique_ptr<Interface, Release>;

// Null when the object lacks the interface; otherwise the counted reference the query hands out is
// kept.
template <typename Interface> Owned<Interface> queryInterface(FUnknown& object, const TUID iid)
{
    void* result = nullptr;
    if (object.queryInterface(iid, &result) != kResultOk)
        return {};
    return Owned<Interface>(static_cast<Interface*>(result));
}

// All sixteen bytes as hex without separators, upper-cased to compare directly with a constant
// written in capitals.
juce::String classIdText(const TUID cid)
{
    return juce::String::toHexString(cid, sizeof(TUID), 0).toUpperCase();
}

// String128 holds null-terminated UTF-16 text, read here up to its terminator.
juce::String fromString128(const Vst::String128 text)
{
    return juce::String(
        juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)));
}

// Opens the bundle's binary as a Linux VST3 host does: ModuleEntry first, ModuleExit last.
class LoadedModule
{
public:
    LoadedModule()
    {
        if (!library.open(HostEnvironment::moduleBinary().getFullPathName()))
            return;
        // ModuleEntry receives the native library handle; entered keeps its result so ModuleExit
        // runs only after a successful entry.
        if (auto* enter = reinterpret_cast<bool (*)(void*)>(library.getFunction(moduleEntry)))
            entered = enter(library.getNativeHandle());
        // Fetched even if ModuleEntry is absent or failed; a missing export leaves the factory
        // null, which the fixture's SetUp reports.
        if (auto* getFactory = reinterpret_cast<IPluginFactory* (*)()>(library.getFunction(factoryEntry)))
            factory.reset(getFactory());
    }

    // The factory reference goes before ModuleExit, and library, declared first, is destroyed
    // last, so nothing of the module is used after it is unloaded.
    ~LoadedModule()
    {
        factory.reset();
        if (entered)
            if (auto* exit = reinterpret_cast<bool (*)()>(library.getFunction(moduleExit)))
                exit();
    }

    bool exports(const char* name) { return library.getFunction(name) != nullptr; }

    IPluginFactory* getFactory() const { return factory.get(); }

    // Requires a factory. Without IPluginFactory2 the list is empty, and indices whose info cannot
    // be read are skipped, so it may be shorter than countClasses.
    std::vector<PClassInfo2> getClasses() const
    {
        std::vector<PClassInfo2> classes;
        if (auto factory2 = queryInterface<IPluginFactory2>(*factory, IPluginFactory2_iid))
        {
            for (int32 index = 0; index < factory2->countClasses(); ++index)
            {
                PClassInfo2 info;
                if (factory2->getClassInfo2(index, &info) == kResultOk)
                    classes.push_back(info);
            }
        }
        return classes;
    }

    // The factory takes both IDs as raw 16-byte strings, hence the casts; a failed creation gives
    // null.
    template <typename Interface> Owned<Interface> create(const TUID cid, const TUID iid) const
    {
        void* object = nullptr;
        if (factory->createInstance(reinterpret_cast<FIDString>(cid), reinterpret_cast<FIDString>(iid),
                                    &object) != kResultOk)
            return {};
        return Owned<Interface>(static_cast<Interface*>(object));
    }

private:
    juce::DynamicLibrary library;
    bool entered = false;
    Owned<IPluginFactory> factory;
};

std::vector<PClassInfo2> classesOfCategory(const std::vector<PClassInfo2>& classes, const char* category)
{
    std::vector<PClassInfo2> matching;
    for (const auto& info : classes)
        if (juce::String(info.category) == category)
            matching.push_back(info);
    return matching;
}

class Vst3Module : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An assertion in SetUp stops each test before its body when no factory was obtained,
        // naming the binary tried.
        ASSERT_NE(module.getFactory(), nullptr) << HostEnvironment::moduleBinary().getFullPathName();
    }

    LoadedModule module;
};

//==================================================================================================
TEST_F(Vst3Module, ExportsTheLinuxEntryPoints)
{
    for (const auto* name : {factoryEntry, moduleEntry, moduleExit})
        EXPECT_TRUE(module.exports(name)) << name;
}

TEST_F(Vst3Module, NamesTheVendorInItsFactory)
{
    PFactoryInfo info;
    ASSERT_EQ(module.getFactory()->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Tolvar Audio");
    EXPECT_STRNE(info.url, "");
    EXPECT_STRNE(info.email, "");
}

TEST_F(Vst3Module, RegistersOneAudioModuleWithItsDerivedClassId)
{
    const auto classes = module.getClasses();
    // Component and controller are separate factory classes told apart by category; exactly one of
    // each is expected.
    const auto audioModules = classesOfCategory(classes, kVstAudioEffectClass);
    const auto controllers = classesOfCategory(classes, kVstComponentControllerClass);
    ASSERT_EQ(audioModules.size(), 1u);
    ASSERT_EQ(controllers.size(), 1u);

    const auto& sorvia = audioModules.front();
    EXPECT_EQ(classIdText(sorvia.cid), audioModuleClassId);
    // Both classes must carry the same name, vendor, version and subcategories; the trace says
    // which one failed.
    for (const auto& info : {sorvia, controllers.front()})
    {
        SCOPED_TRACE(info.category);
        EXPECT_STREQ(info.name, "Sorvia");
        EXPECT_STREQ(info.vendor, "Tolvar Audio");
        EXPECT_STREQ(info.version, SORVIA_VERSION_STRING);
        EXPECT_STREQ(info.subCategories, "Fx|Modulation");
    }
}

// A DAW pairs the component with its controller and reads the program list from the controller.
TEST_F(Vst3Module, PublishesOneProgramNamedDefault)
{
    const auto audioModules = classesOfCategory(module.getClasses(), kVstAudioEffectClass);
    ASSERT_EQ(audioModules.size(), 1u);

    auto component = module.create<Vst::IComponent>(audioModules.front().cid, Vst::IComponent_iid);
    ASSERT_NE(component, nullptr);
    // Initialised without a host context, and before its controller class ID is asked for.
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
    TUID controllerId;
    // The controller is created from the ID the component names, not picked from the class list.
    ASSERT_EQ(component->getControllerClassId(controllerId), kResultOk);
    auto controller = module.create<Vst::IEditController>(controllerId, Vst::IEditController_iid);
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->initialize(nullptr), kResultOk);

    auto componentPoint = queryInterface<Vst::IConnectionPoint>(*component, Vst::IConnectionPoint_iid);
    auto controllerPoint = queryInterface<Vst::IConnectionPoint>(*controller, Vst::IConnectionPoint_iid);
    ASSERT_NE(componentPoint, nullptr);
    ASSERT_NE(controllerPoint, nullptr);
    // Linked both ways, as a host pairs them, before the program list is read.
    componentPoint->connect(controllerPoint.get());
    controllerPoint->connect(componentPoint.get());

    auto units = queryInterface<Vst::IUnitInfo>(*controller, Vst::IUnitInfo_iid);
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->getProgramListCount(), 1);
    Vst::ProgramListInfo programs{};
    ASSERT_EQ(units->getProgramListInfo(0, programs), kResultOk);
    ASSERT_EQ(programs.programCount, 1);
    Vst::String128 name{};
    ASSERT_EQ(units->getProgramName(programs.id, 0, name), kResultOk);
    EXPECT_EQ(fromString128(name), "Default");

    // Teardown in reverse: the unit reference is released, the links undone, then each object
    // terminated before Owned releases it.
    units.reset();
    componentPoint->disconnect(controllerPoint.get());
    controllerPoint->disconnect(componentPoint.get());
    controller->terminate();
    component->terminate();
}
} // namespace
