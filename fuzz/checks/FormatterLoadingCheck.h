// The formatter loading checks fed any library and function names. The input is the
// library name (DLL_Name), the byte 0x1E, then the function name (Func_Name); without a
// 0x1E the function is "NeighbourPcis". Names may hold any byte.
//
// Once per process the check builds a folder tree in the temporary folder: <app>/DB/ holds
// the sample formatter library (as SampleFormatters.dll and Good.so), a link to it
// (Inside.dll), a folder named Folder.dll, sub/Evil.dll, and links that lead out of DB/
// (Linked.dll to a library outside, LinkedDir to the tree's root); copies of the library lie
// in the root (Evil.dll), in <app> (Evil.dll), and the working folder is the root.
//
// CFormatterLibraries::Find must then give a function exactly when the plain rules of
// FormatterNameReference.h allow both names, the file is one of the regular files inside
// DB/ and the function is one the sample library defines; the function must lie in a file
// inside DB/; a null function must come with a reason; and no library of the tree outside
// DB/ may ever be loaded into the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The empty text when the checks behaved, else what they did wrong.
std::string CheckFormatterLoading(const std::uint8_t* pData, std::size_t nSize);
