#pragma once
// The build revision the program reports.

namespace kel
{

inline const char* GetBuildRevisionNumber()
{
    return "971";
}

} // namespace kel
