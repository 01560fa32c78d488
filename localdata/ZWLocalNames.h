// Checks for user names that become folder, file and connection names of the
// local data (profiles/<user>/, data/<user>_AB.db, connection <user>).
//
// A name that could leave its folder, or take a connection of the program's
// own, is refused rather than rewritten, so an existing profile keeps its
// folder and database names.
#pragma once

#include <QString>

class ZWLocalNames
{
public:
    // True when name can stand as one file or folder name: not empty, not "."
    // or "..", no "/", "\" or control character.
    static bool isSafeName(const QString &name);

    // True when name is a connection the program opens under a fixed name
    // ("device", "device_tmp", "device_2.0", Qt's default connection) or one
    // of the address-book connections (ending in "_AB").
    static bool isReservedConnection(const QString &name);

    // True when a user name may name a profile folder and its account
    // connection: a safe name that takes no reserved connection.
    static bool isUsableUserName(const QString &name);
};
