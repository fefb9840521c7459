// tarnek.exe as a file, read the way Windows reads it: the PE header's
// subsystem, the manifest (parsed by the activation context code), the version
// information and the icons, and the stripped release with its debug file
// beside it. The program is the one in the folder above this test's own.
// Built for Windows only.
#include <windows.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Cuts the last two parts off this test's own path: C:\build\tests\t.exe becomes C:\build\tests,
// then C:\build. The working directory plays no part, so the tests can be started from anywhere.
std::string program_folder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    folder.erase(folder.find_last_of("\\/"));  // this test's folder, "tests"
    folder.erase(folder.find_last_of("\\/"));
    return folder;
}

const std::string program = program_folder() + "\\tarnek.exe";

// Reads through stream buffer iterators in binary mode, so white space and line ends arrive
// unchanged. A file that cannot be opened gives an empty vector, which callers have to tell apart
// from content.
std::vector<unsigned char> read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Starts at the highest byte and shifts down, so 50 45 00 00 gives 0x00004550. width may be at
// most 4. at() throws beyond the end, so a header cut short fails the test instead of yielding a
// number.
std::uint32_t little_endian(const std::vector<unsigned char>& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes.at(at + i);
    return value;
}

// The parts of the PE file the tests read, found by the offsets the format
// fixes: e_lfanew at 0x3C, the COFF header after "PE\0\0", the optional
// header after it, the section table after that.
struct PeFile {
    std::uint32_t subsystem = 0;
    std::vector<std::string> sections;
    std::vector<unsigned char> debuglink;  // the .gnu_debuglink section's bytes
};

// Returns nothing unless the file has the MZ mark, the PE signature and the PE32+ optional header.
// Every later position is computed from values read earlier, so the order of the reads matters.
std::optional<PeFile> read_pe(const std::vector<unsigned char>& bytes) {
    // 0x40 bytes are the whole DOS header, whose last four hold the offset read next.
    if (bytes.size() < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z') return std::nullopt;
    const std::uint32_t pe = little_endian(bytes, 0x3C, 4);
    if (little_endian(bytes, pe, 4) != 0x00004550) return std::nullopt;  // "PE\0\0"
    const std::size_t coff = pe + 4;
    const std::uint32_t section_count = little_endian(bytes, coff + 2, 2);
    const std::uint32_t symbol_table = little_endian(bytes, coff + 8, 4);
    const std::uint32_t symbol_count = little_endian(bytes, coff + 12, 4);
    const std::uint32_t optional_size = little_endian(bytes, coff + 16, 2);
    // The COFF header is 20 bytes long and follows the 4-byte signature.
    const std::size_t optional = coff + 20;
    if (little_endian(bytes, optional, 2) != 0x20B) return std::nullopt;  // PE32+
    PeFile file;
    file.subsystem = little_endian(bytes, optional + 68, 2);
    // The string table starts right behind the symbol table, whose records are 18 bytes each.
    const std::size_t strings = symbol_table + 18 * symbol_count;  // long section names
    for (std::uint32_t i = 0; i < section_count; ++i) {
        // Section headers are 40 bytes each and begin after the optional header, whose length the
        // COFF header gives.
        const std::size_t header = optional + optional_size + 40 * i;
        std::string name(reinterpret_cast<const char*>(&bytes.at(header)), 8);
        // The field is padded with NULs but has no terminator when all 8 bytes are used, so it is
        // first copied with a fixed length and then cut at the first NUL.
        name = name.c_str();
        // A name longer than 8 bytes is stored as a slash and a decimal offset into the string
        // table: "/4" is the name 4 bytes in, right after the table's size field. ".gnu_debuglink"
        // has 14 characters and is found only through this step.
        if (name.size() > 1 && name[0] == '/') {
            name = reinterpret_cast<const char*>(&bytes.at(strings + std::stoul(name.substr(1))));
        }
        file.sections.push_back(name);
        if (name == ".gnu_debuglink") {
            // The virtual size is the content's; the raw size is padded.
            const std::uint32_t size = little_endian(bytes, header + 8, 4);
            const std::uint32_t offset = little_endian(bytes, header + 20, 4);
            file.debuglink.assign(bytes.begin() + offset, bytes.begin() + offset + size);
        }
    }
    return file;
}

TEST(ProgramFile, IsAWindowsGuiProgram) {
    const auto pe = read_pe(read_file(program));
    ASSERT_TRUE(pe.has_value()) << program << " is no 64-bit PE file";
    EXPECT_EQ(pe->subsystem, 2u) << "IMAGE_SUBSYSTEM_WINDOWS_GUI; 3 would be the console";
}

TEST(ProgramFile, ReleaseIsStrippedAndPointsToItsDebugFileBeside) {
#ifndef NDEBUG
    GTEST_SKIP() << "a debug build keeps its debug information";
#endif
    const auto pe = read_pe(read_file(program));
    ASSERT_TRUE(pe.has_value());
    for (const std::string& name : pe->sections) {
        // rfind with position 0 tests for a prefix, so .debug_info, .debug_line and the like are
        // all caught.
        EXPECT_NE(name.rfind(".debug", 0), 0u) << "debug section left in: " << name;
    }
    // .gnu_debuglink: the file name, NUL, padding to 4 bytes, its CRC-32.
    ASSERT_GE(pe->debuglink.size(), 8u) << "no .gnu_debuglink section";
    // Stops at the NUL, leaving out the padding and the checksum. For "tarnek.exe.debug" that is
    // 16 characters and a NUL, padded to 20, with the CRC in bytes 20 to 23.
    const std::string name(reinterpret_cast<const char*>(pe->debuglink.data()));
    EXPECT_EQ(name, "tarnek.exe.debug");
    const std::vector<unsigned char> debug = read_file(program_folder() + "\\" + name);
    ASSERT_FALSE(debug.empty()) << name << " is not beside the program";
    // Taken over the whole debug file. A debugger compares it with the stored value before using
    // the file, so a debug file from another build would not be accepted.
    const auto crc =
        static_cast<std::uint32_t>(crc32(0, debug.data(), static_cast<uInt>(debug.size())));
    EXPECT_EQ(little_endian(pe->debuglink, pe->debuglink.size() - 4, 4), crc);
    const auto debug_pe = read_pe(debug);
    ASSERT_TRUE(debug_pe.has_value());
    // Shows that the debug information was moved to this file and not simply dropped.
    EXPECT_NE(std::find(debug_pe->sections.begin(), debug_pe->sections.end(), ".debug_info"),
              debug_pe->sections.end());
}

class ProgramResources : public ::testing::Test {
protected:
    void SetUp() override {
        // Loaded as data, the program's resources can be read without running its code or
        // resolving its imports.
        module_ = LoadLibraryExA(program.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << program << ": error " << GetLastError();
    }
    void TearDown() override {
        // TearDown also runs when the assertion in SetUp has failed, and then there is no module
        // to free.
        if (module_ != nullptr) FreeLibrary(module_);
    }

    // The bytes of a resource, empty when there is none.
    std::string resource(LPCSTR name, LPCSTR type) {
        HRSRC found = FindResourceA(module_, name, type);
        if (found == nullptr) return {};
        // The locked bytes belong to the module and need no release of their own. They are copied
        // with their explicit size, since icon data contains NULs.
        const void* bytes = LockResource(LoadResource(module_, found));
        return {static_cast<const char*>(bytes), SizeofResource(module_, found)};
    }

    HMODULE module_ = nullptr;
};

// Asks the activation context for one setting by namespace and name. A missing setting gives
// "(none)", so the failed comparison says what happened.
std::wstring dpi_setting(HANDLE context, const wchar_t* name_space, const wchar_t* name) {
    wchar_t value[64] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context, name_space, name, value, std::size(value), &written))
        return L"(none)";
    return value;
}

TEST_F(ProgramResources, ManifestIsParsedAndAsksForPerMonitorDpiThemedBoxesAndWindows10) {
    const std::string manifest = resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_FALSE(manifest.empty()) << "no RT_MANIFEST resource 1";

    // The activation context is what Windows makes of the manifest when the
    // program starts; a manifest it cannot parse gives none.
    ACTCTXA request{};
    request.cbSize = sizeof(request);
    // lpResourceName is only looked at when this flag is set, and it is needed because the source
    // is a program and not a manifest file.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program.c_str();
    request.lpResourceName = MAKEINTRESOURCEA(1);
    HANDLE context = CreateActCtxA(&request);
    // CreateActCtxA reports failure with INVALID_HANDLE_VALUE, not with null.
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "manifest refused, error " << GetLastError();
    EXPECT_EQ(dpi_setting(context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                          L"dpiAwareness"),
              L"PerMonitorV2");
    EXPECT_EQ(
        dpi_setting(context, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
        L"true/pm");
    ReleaseActCtx(context);

    // A search in the raw text, so the attribute order and spacing of the manifest have to stay
    // exactly like this.
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos)
        << manifest;
    // The one identifier Windows 10 and 11 look for.
    EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
              std::string::npos)
        << manifest;
}

std::string version_string(const std::vector<char>& info, const char* name) {
    void* value = nullptr;
    UINT length = 0;
    // The block name is a language and a code page in hex, 0409 for US English and 04B0 for
    // Unicode. It must match the block in the version resource, or each lookup comes back empty.
    const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(info.data(), path.c_str(), &value, &length) || length == 0) return {};
    return static_cast<const char*>(value);
}

TEST_F(ProgramResources, VersionInformationNamesTarnekAtTheProjectVersion) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(program.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource";
    // VerQueryValueA returns pointers into this buffer, so it has to outlive fixed_bytes.
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(program.c_str(), 0, size, info.data()));

    void* fixed_bytes = nullptr;
    UINT fixed_size = 0;
    // The path "\\" selects the root block, which is the fixed, numeric part.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", &fixed_bytes, &fixed_size));
    ASSERT_EQ(fixed_size, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(fixed_bytes);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    unsigned major = 0, minor = 0, patch = 0;
    std::sscanf(TARNEK_PROJECT_VERSION, "%u.%u.%u", &major, &minor, &patch);
    // Each half packs two 16-bit numbers: version 1.2.3 gives 0x00010002 here and 0x00030000
    // below, with the fourth number 0.
    EXPECT_EQ(fixed->dwFileVersionMS, major << 16 | minor);
    EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);

    EXPECT_EQ(version_string(info, "ProductName"), "TARNEK");
    EXPECT_EQ(version_string(info, "ProductVersion"), TARNEK_PROJECT_VERSION);
    EXPECT_EQ(version_string(info, "FileVersion"), TARNEK_PROJECT_VERSION);
    EXPECT_EQ(version_string(info, "OriginalFilename"), "tarnek.exe");
}

TEST_F(ProgramResources, IconHasEverySizeAndEachImageLoads) {
    // Named as freeglut loads it for the window's class; under any other name
    // the title bar shows the system's default icon.
    const std::string group = resource("GLUT_ICON", MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    ASSERT_GE(group.size(), 6u) << "no icon group GLUT_ICON";
    // GRPICONDIR: reserved, type 1, count; then 14-byte entries, width first
    // (0 standing for 256).
    const auto bytes = reinterpret_cast<const unsigned char*>(group.data());
    ASSERT_EQ(bytes[2], 1);
    const unsigned count = bytes[4] | bytes[5] << 8;
    // Holds only if the count matches the entries present, which keeps the loop below inside the
    // data.
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::set<int> sizes;
    for (unsigned i = 0; i < count; ++i) {
        const int width = bytes[6 + 14 * i];
        sizes.insert(width == 0 ? 256 : width);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 128, 256}));

    for (const int size : sizes) {
        auto* directory = reinterpret_cast<PBYTE>(const_cast<char*>(group.data()));
        // Picks the entry that suits the size best and returns its resource id, with 0 for
        // failure.
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0) << size << " px";
        std::string image = resource(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3));  // RT_ICON
        ASSERT_FALSE(image.empty()) << size << " px";
        // 0x00030000 is the icon format version the call expects. The size is passed explicitly
        // because zeros together with LR_DEFAULTSIZE would mean the system's own icon size.
        HICON icon = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image.data()),
                                              static_cast<DWORD>(image.size()), TRUE, 0x00030000,
                                              size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr) << size << " px does not decode";
        ICONINFO parts{};
        // GetIconInfo creates both bitmaps anew for the caller, so they are deleted below in
        // addition to the icon.
        ASSERT_TRUE(GetIconInfo(icon, &parts));
        BITMAP colour{};
        GetObjectA(parts.hbmColor, sizeof(colour), &colour);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        // The corner is the VGA blue, 0000AA.
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ previous = SelectObject(memory, parts.hbmColor);
        EXPECT_EQ(GetPixel(memory, 0, 0), RGB(0x00, 0x00, 0xAA)) << size << " px";
        // The bitmap has to leave the device context before either is deleted, since a selected
        // bitmap cannot be deleted.
        SelectObject(memory, previous);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        DeleteObject(parts.hbmColor);
        DeleteObject(parts.hbmMask);
        DestroyIcon(icon);
    }
}

}  // namespace
