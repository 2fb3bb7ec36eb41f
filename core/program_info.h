#pragma once

namespace tallix {

/// The program's name, version and contact addresses: the one place the about box, the report
/// and the command line take them from.
struct ProgramInfo {
    static constexpr const char* kTitle = "TALLIX";
    static constexpr const char* kWindowCaption = "Tallix 1.2";
    static constexpr const char* kVersion = "1.2.0";
    static constexpr const char* kAuthorEmail = "tallix@example.org";
    static constexpr const char* kFirstSite = "https://tallix.example.org";
    static constexpr const char* kSecondSite = "https://www.example.org/tallix";
};

}  // namespace tallix
