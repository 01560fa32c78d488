// Protection of stored secrets (the remembered password): the stand-in for
// the Windows data-protection calls.
//
// A value is sealed with libsodium's secretbox under a random per-user key,
// kept in $XDG_DATA_HOME/Stashwell/protect.key (folder 0700, file 0600,
// created on first use). A protected value is text: the prefix below, then
// base64 of nonce and box, so a value stored before protection existed (or a
// placeholder) is recognised and used as it is.
#pragma once

#include <QString>

#include <optional>

// The mark every protected value starts with.
inline constexpr char kProtectedPrefix[] = "zwsb1:";

// $XDG_DATA_HOME/Stashwell/protect.key (~/.local/share when unset).
QString protectKeyPath();

// Seals `plain` (UTF-8) with a fresh nonce. Null text when the key cannot be
// read or created; the caller then must not store the secret.
QString protectData(const QString &plain);

// Opens a value. A value without the prefix comes back unchanged. Nothing
// when the value carries the prefix but is damaged, tampered with, sealed
// under another key, or the key cannot be read.
std::optional<QString> unprotectData(const QString &stored);

// Whether `stored` carries the prefix of a protected value.
bool isProtectedData(const QString &stored);
