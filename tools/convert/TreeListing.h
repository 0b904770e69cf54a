// --list: the parameter tree as the wizard's first page shows it, one item a line, indented
// by depth; each parameter is followed by a tab and its entry text for --param.
#pragma once

#include <string>

class CParamTree;

std::string ListParameterTree(const CParamTree& tree);
