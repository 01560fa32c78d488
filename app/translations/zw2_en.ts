<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ZW2MainDlg</name>
    <message>
        <source>Zephrane Stashwell</source>
        <translation>Zephrane Stashwell</translation>
    </message>
    <message>
        <source>Address Book</source>
        <translation>Address Book</translation>
    </message>
    <message>
        <source>Additional Content</source>
        <translation>Additional Content</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Device Information</translation>
    </message>
    <message>
        <source>Device is connected.</source>
        <translation>Device is connected.</translation>
    </message>
    <message>
        <source>Device is disconnected.</source>
        <translation>Device is disconnected.</translation>
    </message>
    <message>
        <source>Your device is up to date.</source>
        <translation>Your device is up to date.</translation>
    </message>
    <message>
        <source>Software Update Available.</source>
        <translation>Software Update Available.</translation>
    </message>
    <message>
        <source>Map update available.</source>
        <translation>Map update available.</translation>
    </message>
    <message>
        <source>Login successful.</source>
        <translation>Login successful.</translation>
    </message>
</context>
</TS>
