/*
 * Loads an ELF file whole into memory, walks its section headers to the dynamic symbol table and
 * collects names through the string table linked to it. Each structure is copied out by one
 * bounds-checked reader, so a file cut short ends in an exception. Demangling is a separate step
 * that callers apply to the names they get back.
 */
#include "tests/plugin/DynamicSymbols.h"

#include <cxxabi.h>
#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace {

template <typename T>
T ReadAt(const std::string& bytes, std::uint64_t nOffset) {
    // The offset is tested first, because the unsigned subtraction would wrap for an offset past
    // the end.
    if (nOffset > bytes.size() || bytes.size() - nOffset < sizeof(T)) {
        throw std::runtime_error("the ELF file is cut short");
    }
    T value;
    // Copying avoids a misaligned read, since file offsets need not suit T's alignment.
    std::memcpy(&value, bytes.data() + nOffset, sizeof(T));
    return value;
}

}  // namespace

std::vector<std::string> ReadDefinedDynamicSymbols(const std::string& strPath) {
    std::ifstream file(strPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // A file that cannot be opened gives no bytes, so this read throws for it too.
    const auto header = ReadAt<Elf64_Ehdr>(bytes, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
        throw std::runtime_error(strPath + " is not a 64-bit little-endian ELF file");
    }
    std::vector<std::string> names;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        const auto section =
            ReadAt<Elf64_Shdr>(bytes, header.e_shoff + std::uint64_t{i} * header.e_shentsize);
        if (section.sh_type != SHT_DYNSYM) {
            continue;
        }
        // In a symbol table's header, sh_link is the section index of the string table that holds
        // its names.
        const auto strings = ReadAt<Elf64_Shdr>(
            bytes, header.e_shoff + std::uint64_t{section.sh_link} * header.e_shentsize);
        for (std::uint64_t n = 0; n < section.sh_size / sizeof(Elf64_Sym); ++n) {
            const auto symbol = ReadAt<Elf64_Sym>(bytes, section.sh_offset + n * sizeof(Elf64_Sym));
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name == 0) {
                continue;
            }
            const std::uint64_t nName = strings.sh_offset + symbol.st_name;
            if (nName >= bytes.size()) {
                throw std::runtime_error("a symbol name lies outside the file");
            }
            names.emplace_back(bytes.c_str() + nName);
        }
    }
    return names;
}

std::string Demangle(const std::string& strName) {
    int nStatus = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> pDemangled(
        abi::__cxa_demangle(strName.c_str(), nullptr, nullptr, &nStatus), std::free);
    return nStatus == 0 && pDemangled ? std::string(pDemangled.get()) : strName;
}
