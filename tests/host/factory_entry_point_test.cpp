// The module as a DAW's scanner reads it: dlopen, ModuleEntry, GetPluginFactory,
// then the factory's and each class's records through the VST3 interfaces.
#include "host_support.h"

#include <gtest/gtest.h>

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/vsttypes.h"

#include <dlfcn.h>
#include <elf.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
// The class-ID words: a shared first word, a per-class second word, then the
// manufacturer and plug-in codes with their first character in the highest byte.
constexpr uint32 kIdWord1 = 0xABCDEF01;
// The second word tells the component and controller IDs apart, while the other three words are
// shared.
constexpr uint32 kComponentWord2 = 0x9182FAEB;
constexpr uint32 kControllerWord2 = 0x1234ABCD;
// Four characters are packed with the first in the highest byte, so 'T' is shifted by 24.
constexpr uint32 kManufacturerCode = ('T' << 24) | ('v' << 16) | ('n' << 8) | 'y';
constexpr uint32 kPluginCode = ('V' << 24) | ('t' << 16) | ('r' << 8) | 'l';

// What the SDK we build against makes of those words on this platform.
const TUID kComponentId = INLINE_UID(kIdWord1, kComponentWord2, kManufacturerCode, kPluginCode);
// INLINE_UID arranges the words in the SDK's layout for this platform, so these match what the
// factory reports under either layout.
const TUID kControllerId = INLINE_UID(kIdWord1, kControllerWord2, kManufacturerCode, kPluginCode);

// Copies the 16 bytes of a TUID into an array, so IDs can be compared with == and printed by
// gtest.
std::array<uint8, 16> bytesOf(const TUID id)
{
    std::array<uint8, 16> b{};
    std::memcpy(b.data(), id, b.size());
    return b;
}

// Reads the UTF-16 field up to its terminating null.
std::u16string utf16(const char16* text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text));
}

/** Everything a scan reads from the factory, so two loads can be compared. */
struct ClassRecord
{
    std::array<uint8, 16> cid{};
    int32 cardinality = 0;
    std::string category, name, subCategories, vendor, version, sdkVersion;
    uint32 classFlags = 0;
    // Filled only through IPluginFactory3, and left empty when the factory does not offer it.
    std::u16string nameW, vendorW, versionW, sdkVersionW;

    // Defaulted equality compares every field, which SameAnswersOnEveryLoad relies on.
    bool operator==(const ClassRecord&) const = default;
};

struct FactoryRecord
{
    std::string vendor, url, email;
    int32 flags = 0;
    std::vector<ClassRecord> classes;
    // Whether queryInterface returned the version 2 and version 3 factory interfaces.
    bool hasFactory2 = false, hasFactory3 = false;

    bool operator==(const FactoryRecord&) const = default;
};

/** Opens the module the way a host does and closes it when done. */
class LoadedModule
{
public:
    // RTLD_NOW makes an unresolved symbol fail the load itself, and RTLD_LOCAL keeps the module's
    // symbols out of the global namespace. On failure the handle and getFactory stay null, and
    // callers check for that.
    LoadedModule()
    {
        const auto path = vantrel::test::moduleFile().getFullPathName().toStdString();
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            ADD_FAILURE() << "dlopen: " << dlerror();
            return;
        }
        auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
        // entered is false if ModuleEntry is absent or returns false.
        entered = entry != nullptr && entry(handle);
        getFactory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(handle, "GetPluginFactory"));
    }

    ~LoadedModule()
    {
        if (handle == nullptr)
            return;
        // ModuleExit is called only after a successful ModuleEntry, and before dlclose unmaps the
        // module.
        if (entered)
            if (auto exit = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit")))
                exit();
        dlclose(handle);
    }

    void* handle = nullptr;
    bool entered = false;
    IPluginFactory* (*getFactory)() = nullptr;
};

// The fields every version of a class record repeats must agree with the first.
template <typename Info> void expectSameIdentity(const Info& info, const ClassRecord& c)
{
    EXPECT_EQ(bytesOf(info.cid), c.cid);
    EXPECT_EQ(info.cardinality, c.cardinality);
    EXPECT_STREQ(info.category, c.category.c_str());
}

// Reads the factory info, then each class's basic record, plus the version 2 and Unicode records
// where the factory offers them. Fields the records share are checked against each other as they
// are read.
FactoryRecord readFactory(IPluginFactory& factory)
{
    FactoryRecord record;
    PFactoryInfo info;
    EXPECT_EQ(factory.getFactoryInfo(&info), kResultOk);
    record.vendor = info.vendor;
    record.url = info.url;
    record.email = info.email;
    record.flags = info.flags;

    IPluginFactory2* factory2 = nullptr;
    IPluginFactory3* factory3 = nullptr;
    // A successful queryInterface adds a reference, which is released at the end of this function.
    record.hasFactory2 =
        factory.queryInterface(IPluginFactory2_iid, reinterpret_cast<void**>(&factory2)) == kResultOk &&
        factory2 != nullptr;
    record.hasFactory3 =
        factory.queryInterface(IPluginFactory3_iid, reinterpret_cast<void**>(&factory3)) == kResultOk &&
        factory3 != nullptr;

    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        ClassRecord c;
        PClassInfo basic;
        EXPECT_EQ(factory.getClassInfo(i, &basic), kResultOk);
        c.cid = bytesOf(basic.cid);
        c.cardinality = basic.cardinality;
        c.category = basic.category;
        c.name = basic.name;

        if (factory2 != nullptr)
        {
            PClassInfo2 info2;
            EXPECT_EQ(factory2->getClassInfo2(i, &info2), kResultOk);
            expectSameIdentity(info2, c);
            EXPECT_STREQ(info2.name, c.name.c_str());
            c.classFlags = info2.classFlags;
            c.subCategories = info2.subCategories;
            c.vendor = info2.vendor;
            c.version = info2.version;
            c.sdkVersion = info2.sdkVersion;
        }
        if (factory3 != nullptr)
        {
            PClassInfoW infoW;
            EXPECT_EQ(factory3->getClassInfoUnicode(i, &infoW), kResultOk);
            expectSameIdentity(infoW, c);
            EXPECT_STREQ(infoW.subCategories, c.subCategories.c_str());
            EXPECT_EQ(infoW.classFlags, c.classFlags);
            c.nameW = utf16(infoW.name);
            c.vendorW = utf16(infoW.vendor);
            c.versionW = utf16(infoW.version);
            c.sdkVersionW = utf16(infoW.sdkVersion);
        }
        record.classes.push_back(c);
    }

    if (factory2 != nullptr)
        factory2->release();
    if (factory3 != nullptr)
        factory3->release();
    return record;
}

// The module is opened and closed within this call, so the record holds only copies. An early
// failure returns an empty record.
FactoryRecord loadAndRead()
{
    LoadedModule module;
    EXPECT_TRUE(module.entered);
    if (module.getFactory == nullptr)
    {
        ADD_FAILURE() << "GetPluginFactory is not exported";
        return {};
    }
    IPluginFactory* factory = module.getFactory();
    if (factory == nullptr)
    {
        ADD_FAILURE() << "GetPluginFactory returned nothing";
        return {};
    }
    // A factory fresh from the entry point is held by its caller alone.
    EXPECT_EQ(factory->addRef(), 2u);
    EXPECT_EQ(factory->release(), 1u);
    auto record = readFactory(*factory);
    EXPECT_EQ(factory->release(), 0u);
    return record;
}

/** The global symbols a module defines in its dynamic symbol table. */
std::set<std::string> exportedSymbols(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    // A file too short for an ELF header yields an empty set.
    if (image.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    auto section = [&](size_t index)
    {
        Elf64_Shdr s;
        // Section headers start at e_shoff and are sizeof(Elf64_Shdr) bytes apart.
        std::memcpy(&s, image.data() + header.e_shoff + index * sizeof(Elf64_Shdr), sizeof s);
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i)
    {
        const auto symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM)
            continue;
        // A symbol section's sh_link names the string table that holds its names, and st_name is
        // an offset into that table.
        const auto strings = section(symbols.sh_link);
        for (size_t k = 0; k < symbols.sh_size / sizeof(Elf64_Sym); ++k)
        {
            Elf64_Sym sym;
            std::memcpy(&sym, image.data() + symbols.sh_offset + k * sizeof(Elf64_Sym), sizeof sym);
            const auto binding = ELF64_ST_BIND(sym.st_info);
            const auto visibility = ELF64_ST_VISIBILITY(sym.st_other);
            // Keeps only symbols that are defined here, global or weak, and of default visibility:
            // those another module can bind to.
            if (sym.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK) &&
                visibility == STV_DEFAULT)
                names.insert(image.data() + strings.sh_offset + sym.st_name);
        }
    }
    return names;
}
} // namespace

TEST(FactoryEntryPoint, ModuleExportsOnlyTheEntryPoints)
{
    const auto path = vantrel::test::moduleFile().getFullPathName().toStdString();
    const std::set<std::string> expected{"GetPluginFactory", "ModuleEntry", "ModuleExit"};
    // Every other symbol must be hidden, so the set must equal these three names exactly.
    EXPECT_EQ(exportedSymbols(path), expected);
}

TEST(FactoryEntryPoint, FactoryInformation)
{
    const auto record = loadAndRead();
    EXPECT_EQ(record.vendor, "Tolvaney");
    EXPECT_EQ(record.url, VANTREL_EXPECTED_WEBSITE);
    EXPECT_EQ(record.email, "");
    // kUnicode alone, checked again as its raw value 16.
    EXPECT_EQ(record.flags, PFactoryInfo::kUnicode);
    EXPECT_EQ(record.flags, 16);
    EXPECT_TRUE(record.hasFactory2);
    EXPECT_TRUE(record.hasFactory3);
}

TEST(FactoryEntryPoint, TwoClassesWithTheirRecords)
{
    const auto record = loadAndRead();
    // The component class comes first and the controller class second.
    ASSERT_EQ(record.classes.size(), 2u);

    struct Expected
    {
        const char* category;
        std::array<uint8, 16> cid;
    };
    const Expected expected[] = {
        {"Audio Module Class", bytesOf(kComponentId)},
        {"Component Controller Class", bytesOf(kControllerId)},
    };
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& c = record.classes[i];
        SCOPED_TRACE(expected[i].category);
        EXPECT_EQ(c.category, expected[i].category);
        EXPECT_EQ(c.cid, expected[i].cid);
        EXPECT_EQ(c.name, "Vantrel");
        // kManyInstances, checked again as its value 0x7FFFFFFF.
        EXPECT_EQ(c.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ(c.cardinality, 0x7FFFFFFF);
        EXPECT_EQ(c.classFlags, 0u);
        EXPECT_EQ(c.subCategories, "Fx|Delay");
        EXPECT_EQ(c.vendor, "Tolvaney");
        EXPECT_EQ(c.version, VANTREL_EXPECTED_VERSION);
        EXPECT_EQ(c.sdkVersion, kVstVersionString);
        EXPECT_EQ(c.nameW, u"Vantrel");
        EXPECT_EQ(c.vendorW, u"Tolvaney");
        // std::end of the version literal points past its terminating null, so -1 drops the null,
        // and each char is widened to char16_t.
        EXPECT_EQ(c.versionW, std::u16string(std::begin(VANTREL_EXPECTED_VERSION),
                                             std::end(VANTREL_EXPECTED_VERSION) - 1));
        // kVstVersionString is widened character by character to UTF-16.
        EXPECT_EQ(c.sdkVersionW,
                  std::u16string(kVstVersionString, kVstVersionString + std::strlen(kVstVersionString)));
    }
}

TEST(FactoryEntryPoint, ClassIdBytesOnThisPlatform)
{
    // The SDK lays a class ID out COM-style only on Windows; here every word is
    // big-endian, so the bytes read in the order the words are written.
    const auto record = loadAndRead();
    ASSERT_EQ(record.classes.size(), 2u);
    // Each word appears as written, most significant byte first, followed by the two
    // four-character codes.
    const std::array<uint8, 16> component{0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB,
                                          'T',  'v',  'n',  'y',  'V',  't',  'r',  'l'};
    const std::array<uint8, 16> controller{0xAB, 0xCD, 0xEF, 0x01, 0x12, 0x34, 0xAB, 0xCD,
                                           'T',  'v',  'n',  'y',  'V',  't',  'r',  'l'};
#if COM_COMPATIBLE
    // Under the COM layout these arrays would not match, so the test is skipped rather than
    // failed.
    GTEST_SKIP() << "COM-compatible layout on this platform";
#else
    EXPECT_EQ(record.classes[0].cid, component);
    EXPECT_EQ(record.classes[1].cid, controller);
#endif
}

TEST(FactoryEntryPoint, SameAnswersOnEveryLoad)
{
    const auto first = loadAndRead();
    // Two separate loads, with a dlclose between them, must yield identical records.
    const auto second = loadAndRead();
    // Without this, two empty records from failed loads would compare equal and pass.
    EXPECT_FALSE(first.classes.empty());
    EXPECT_TRUE(first == second);
}

// A host may ask for the latency as soon as it has made the component, before it
// sets the processing up or activates it (a scanner does, to show it), and again after.
TEST(FactoryEntryPoint, ComponentReportsItsLatencyFromCreationOn)
{
    // Declared first, so the module is closed only after every interface below has been released.
    LoadedModule module;
    ASSERT_NE(module.getFactory, nullptr);
    IPluginFactory* factory = module.getFactory();
    ASSERT_NE(factory, nullptr);

    Vst::IComponent* component = nullptr;
    ASSERT_EQ(
        factory->createInstance(kComponentId, Vst::IComponent::iid, reinterpret_cast<void**>(&component)),
        kResultOk);
    ASSERT_NE(component, nullptr);
    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ(component->queryInterface(Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor)),
              kResultOk);
    ASSERT_NE(processor, nullptr);

    // The latency is 32 samples at every stage, from creation through activation.
    EXPECT_EQ(processor->getLatencySamples(), 32u) << "made, not initialised";
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
    EXPECT_EQ(processor->getLatencySamples(), 32u) << "initialised, not set up";

    // Realtime processing, 32-bit samples, at most 256 samples per block, at 48 kHz.
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 256, 48000.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    EXPECT_EQ(processor->getLatencySamples(), 32u) << "set up, not active";
    ASSERT_EQ(component->setActive(true), kResultOk);
    EXPECT_EQ(processor->getLatencySamples(), 32u) << "active";
    EXPECT_EQ(component->setActive(false), kResultOk);
    EXPECT_EQ(component->terminate(), kResultOk);

    // The interface from queryInterface holds its own reference, so it is released separately from
    // the component.
    processor->release();
    component->release();
    factory->release();
}
