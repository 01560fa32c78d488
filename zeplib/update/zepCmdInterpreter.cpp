// The update-script interpreter of zepCmdProcessor and the download list.
//
// One command table names every command of the language with its kind (how
// the download-only mode treats it), its handler and what the download list
// does with it. Both walks share the line rules, the run flag and the skip
// to a block's end marker, so the list names what a download-only run
// fetches. A command without a handler would fail with 1248 and end the
// run rather than pass for done. The size tests, restore points and copies
// are in zepCmdCopy.cpp, the other actions in zepCmdActions.cpp.
#include "zepCmdProcessor.h"

#include "zepDevicePath.h"
#include "zepKeyContainer.h"
#include "zepPnd.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Logged by dispatch in a download-only run and by the listing walk, so that both traces mark an
// install test in the same way.
const QString kDownloadMode = QStringLiteral("  ##### In Download MODE!! #########");
} // namespace

using Z = zepCmdProcessor;

// Names must be lower case, because walkLines lowers the command word before the lookup. The
// leading "#" matters too: walkLines still passes such lines on while the run flag is false, which
// is how a later test or block end can set it again. Where several names share a handler, the
// handler tells them apart by the first field, so a new name may need a branch there as well as a
// row here.
const Z::Command Z::kCommands[] = {
    {"#ifexist", Kind::Test, &Z::cmdIfExist, Listing::Evaluate},
    {"#ifnexist", Kind::Test, &Z::cmdIfExist, Listing::Evaluate},
    {"#ifproductid", Kind::Test, &Z::cmdIfProductId, Listing::Evaluate},
    {"#ifnproductid", Kind::Test, &Z::cmdIfProductId, Listing::Evaluate},
    {"#endproductid", Kind::BlockEnd, &Z::cmdBlockEnd, Listing::Evaluate},
    {"#ifpc", Kind::Test, &Z::cmdIfOs, Listing::Evaluate},
    {"#ifmac", Kind::Test, &Z::cmdIfOs, Listing::Evaluate},
    {"#iflinux", Kind::Test, &Z::cmdIfOs, Listing::Evaluate},
    {"#ifosversion", Kind::Test, &Z::cmdIfValue, Listing::Evaluate},
    {"#ifmapversion", Kind::Test, &Z::cmdIfValue, Listing::Evaluate},
    {"#ifmapvendorid", Kind::Test, &Z::cmdIfValue, Listing::Evaluate},
    {"#ifmapnameversion", Kind::Test, &Z::cmdIfMapNameVersion, Listing::Evaluate},
    {"#ifappversion", Kind::Test, &Z::cmdIfValue, Listing::Evaluate},
    {"#ifnappversion", Kind::Test, &Z::cmdIfValue, Listing::Evaluate},
    {"#end", Kind::BlockEnd, &Z::cmdBlockEnd, Listing::Evaluate},
    {"#endif", Kind::BlockEnd, &Z::cmdBlockEnd, Listing::Evaluate},
    {"#ifnrestorepoint", Kind::InstallTest, &Z::cmdIfNRestorePoint, Listing::Evaluate},
    {"#ifcopysizeover", Kind::InstallTest, &Z::cmdCopySizeOver, Listing::Evaluate},
    {"#ifdrivesizeover", Kind::InstallTest, &Z::cmdCopySizeOver, Listing::Evaluate},
    {"#ifcheckmapdrivesize", Kind::InstallTest, &Z::cmdCheckMapDriveSize, Listing::Evaluate},
    {"http", Kind::Both, &Z::cmdHttp, Listing::Collect},
    {"sleep", Kind::Both, &Z::cmdSleep, Listing::SleepFlag},
    {"delay", Kind::Both, &Z::cmdSleep, Listing::SleepFlag},
    {"abortthread", Kind::Both, &Z::cmdAbortThread, Listing::Stop},
    {"buffsize", Kind::Both, &Z::cmdBuffsize, Listing::BuffsizeFlag},
    {"winmessage", Kind::Both, &Z::cmdWinmessage, Listing::WinmessageFlag},
    {"install", Kind::InstallAction, &Z::cmdInstall, Listing::Ignore},
    {"unzip", Kind::InstallAction, &Z::cmdUnzip, Listing::Ignore},
    {"delete", Kind::InstallAction, &Z::cmdDelete, Listing::Ignore},
    {"rmdir", Kind::InstallAction, &Z::cmdRmdir, Listing::Ignore},
    {"eject", Kind::InstallAction, &Z::cmdEject, Listing::Ignore},
    {"insertmapname", Kind::InstallAction, &Z::cmdMapList, Listing::Ignore},
    {"deletemapname", Kind::InstallAction, &Z::cmdMapList, Listing::Ignore},
    {"deletemaptype", Kind::InstallAction, &Z::cmdMapList, Listing::Ignore},
    {"copy", Kind::InstallAction, &Z::cmdCopy, Listing::Ignore},
    {"copywprogress", Kind::InstallAction, &Z::cmdCopyWProgress, Listing::Ignore},
    {"createrestorepoint", Kind::InstallAction, &Z::cmdCreateRestorePoint, Listing::Ignore},
    {"deleterestorepoint", Kind::InstallAction, &Z::cmdDeleteRestorePoint, Listing::Ignore},
    {"httpex", Kind::NoAction, &Z::cmdNoAction, Listing::Ignore},
    {"dialogbox", Kind::NoAction, &Z::cmdNoAction, Listing::Ignore},
    {"status", Kind::NoAction, &Z::cmdNoAction, Listing::Ignore},
    {"abortsavecmd", Kind::NoAction, &Z::cmdNoAction, Listing::Ignore},
    {"savecommand", Kind::NoAction, &Z::cmdNoAction, Listing::Ignore},
    {"format", Kind::NoAction, &Z::cmdNoAction, Listing::Ignore},
    {"getscript", Kind::NoAction, &Z::cmdNoAction, Listing::Ignore},
};

// Returns the table row, or null for an unknown word. Null is not an error: dispatch and the
// listing walk both pass over such a line and go on.
const Z::Command *zepCmdProcessor::findCommand(const QString &command)
{
    for (const Command &cmd : kCommands) {
        if (command == QLatin1String(cmd.name))
            return &cmd;
    }
    return nullptr;
}

namespace {

// The script of an opened key: the bytes up to the first zero as UTF-8,
// carriage returns removed.
QString openKey(const QString &key)
{
    zepKeyContainer container;
    QByteArray plain = container.decode(key);
    // indexOf gives -1 when there is no zero, and the whole text is kept. A zero at position 0
    // leaves an empty script, whose single empty line walkLines skips.
    const int zero = int(plain.indexOf('\0'));
    if (zero >= 0)
        plain.truncate(zero);
    QString text = QString::fromUtf8(plain);
    text.remove(QLatin1Char('\r'));
    return text;
}

} // namespace

// Body of a run on the processor's thread. The key comes by value, so overwriting m_Script below
// does not touch it. Exceptions end here and are turned into reports, so the owner gets a closing
// 767 either way.
void zepCmdProcessor::ProcessContent(QString key)
{
    traceEnter(QStringLiteral("ProcessContent"), QString());
    try {
        setLog(QStringLiteral("************** Starting ProcessContent ***********"));
        setLog(QStringLiteral("CmdArraysize = %1").arg(m_Commands.size()));
        Macros macros;
        const QString prepared = prepareMacros(openKey(key), macros);
        // m_Script gets the expanded text for the log and the script() accessor, while the lines
        // to run are split from the unexpanded text. A line break inside a macro value therefore
        // cannot create an extra command line.
        m_Script = insertMacros(prepared, macros);
        setLog(QStringLiteral("Normalized Commands List:\r\n%1").arg(m_Script));
        m_Commands = prepared.split(QLatin1Char('\n'));
        walkLines(Walk::Run, macros, nullptr);
        // Also reached when walkLines returned early, after an abort, an abortthread line or a
        // handler that answered false. This message says that the walk is over, not that each line
        // succeeded.
        reportError(QStringLiteral("Install Thread Complete!"), false, 767);
        traceReturn(QStringLiteral("true"));
    } catch (const QString &text) {
        // Two reports go out in this order: 1248 carries the cause, then 767 closes the run, as it
        // does after a normal end.
        reportError(QStringLiteral("zepCmdProcessor EXCEPTION : %1").arg(text), false, 1248);
        reportError(QStringLiteral("Install Error: %1").arg(text), false, 767);
        traceReturn(QStringLiteral("false"));
    } catch (...) {
        reportError(QStringLiteral("zepCmdProcessor EXCEPTION : %1").arg(QStringLiteral("UNKNOWN!")), false, 1248);
        reportError(QStringLiteral("Install Error: %1").arg(QStringLiteral("UNKNOWN!")), false, 767);
        traceReturn(QStringLiteral("false"));
    }
}

// Runs on the caller's thread with the same members a run uses (m_Commands, m_Script, the run flag
// and the skip state), hence the refusal while the thread is running. It leaves m_Script and
// m_Commands changed; a later start sets m_Script anew.
QStringList zepCmdProcessor::GetHttpLinks(QString key)
{
    // The key opens the downloads: the trace names the links, not the key.
    traceEnter(QStringLiteral("GetHttpLinks"), zepBase::maskedSecret(key));
    QStringList links;
    if (refuseWhileRunning(QStringLiteral("GetHttpLinks"))) {
        traceReturn(QString());
        return links;
    }
    // Macros and tests take their values from the device copy, so without one the list could
    // differ from what a run would fetch.
    if (!m_Pnd) {
        reportError(QStringLiteral("m_Pnd has NOT been initialized!"), false, 0);
        traceReturn(QString());
        return links;
    }
    try {
        Macros macros;
        const QString prepared = prepareMacros(openKey(key), macros);
        m_Script = insertMacros(prepared, macros);
        m_Commands = prepared.split(QLatin1Char('\n'));
        walkLines(Walk::Listing, macros, &links);
    } catch (const QString &text) {
        // Entries were appended through the pointer as the walk went, so those found before the
        // throw are still returned.
        setLog(text);
    } catch (...) {
        // Closes the trace entry before passing the exception on; the links gathered so far are
        // lost to the caller.
        traceReturn(QString());
        throw;
    }
    setLog(links.join(QStringLiteral("\r\n")));
    traceReturn(QString());
    return links;
}

// Takes each line through the same stages: abort check, split, macro insertion, skip to a marker,
// run flag, lookup. Only then do the two walks part, a run calling dispatch and a listing acting
// on the row's listing value. `links` is used by the listing walk alone, so a run may pass null.
void zepCmdProcessor::walkLines(Walk walk, const Macros &macros, QStringList *links)
{
    // These members outlive a walk. Without the reset, a script that ended inside a failed block
    // would make the next walk start with its lines skipped.
    m_RunFlag = true;
    m_SkipToMarker = false;
    m_SkipMarker.clear();
    for (const QString &line : std::as_const(m_Commands)) {
        // Checked between lines, so a handler already at work finishes first unless something else
        // stops it; abortCmdProcess stops a download through its HTTP object. The listing ignores
        // the flag, which may still be set from an earlier abort because startThread is what
        // clears it.
        if (walk == Walk::Run && m_Abort.load()) {
            setLog(QStringLiteral("Abort flag detected. Stopping processing commands!"));
            return;
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Split first, then insert the macro values, so a value holding "|"
        // stays inside its field.
        QStringList fields = trimmed.split(QLatin1Char('|'));
        for (QString &field : fields)
            field = insertMacros(field, macros).trimmed();
        // Splitting a non-empty line gives at least one field, so at(0) exists. A line that begins
        // with "|" has an empty command word and is passed over as unknown.
        const QString command = fields.at(0).toLower();
        // While skipping, even tests and other block ends are ignored. The marker line itself is
        // not swallowed: it falls through to the lookup, so "#endproductid" goes on to set the run
        // flag.
        if (m_SkipToMarker) {
            if (command != m_SkipMarker.toLower())
                continue;
            m_SkipToMarker = false;
            m_SkipMarker.clear();
        }
        // The run flag is a single value, not a stack, so blocks do not nest through it. If
        // "#ifexist" fails and a "#ifappversion" inside its block passes, the flag turns true and
        // the lines after the inner test run.
        if (!m_RunFlag && !command.startsWith(QLatin1Char('#')))
            continue;
        const Command *cmd = findCommand(command);
        if (walk == Walk::Run) {
            setLog(QStringLiteral("---[%1]---").arg(fields.join(QStringLiteral(" | "))));
            if (!dispatch(cmd, command, fields))
                return;
            continue;
        }

        setLog(QStringLiteral("GetHttpLinks %1").arg(insertMacros(line, macros)));
        if (!cmd)
            continue;
        switch (cmd->listing) {
        case Listing::Evaluate:
            // Tests as a download-only run evaluates them.
            if (cmd->kind == Kind::InstallTest) {
                setLog(kDownloadMode);
                m_RunFlag = false;
            } else {
                (this->*cmd->handler)(fields);
            }
            break;
        case Listing::Collect:
            // The count includes the command word: command, address and local file. Any other
            // count clears the flag, which holds back later action lines until a test or block end
            // sets it again.
            if (fields.size() != 3) {
                reportError(QStringLiteral("  cmd_HTTP Error: incorrect number of parameters"), false, 1216);
                m_RunFlag = false;
            } else {
                // The path is cleaned before it is listed: "http | u | /t/x/../a.zip" gives the
                // entry "u | /t/a.zip".
                links->append(QStringLiteral("%1 | %2").arg(fields.at(1), QDir::cleanPath(fields.at(2))));
            }
            break;
        case Listing::Stop:
            setLog(QStringLiteral("   abortthread succeeded!"));
            return;
        case Listing::SleepFlag:
        case Listing::BuffsizeFlag:
            if (fields.size() == 2)
                m_RunFlag = true;
            break;
        case Listing::WinmessageFlag:
            // With "winmessage | a" there are two fields, so the flag turns false and the action
            // lines after it are left out of the list.
            m_RunFlag = fields.size() >= 3;
            break;
        case Listing::Ignore:
            break;
        }
    }
}

// Answers whether the walk may go on. The download-only filters come before the handler call, so
// install handlers are not entered in that mode, while tests, block ends and commands of kind Both
// run as usual.
bool zepCmdProcessor::dispatch(const Command *cmd, const QString &command, const QStringList &fields)
{
    if (!cmd)
        return true;
    if (m_DownloadOnly && cmd->kind == Kind::InstallTest) {
        setLog(kDownloadMode);
        m_RunFlag = false;
        return true;
    }
    if (m_DownloadOnly && cmd->kind == Kind::InstallAction) {
        setLog(kDownloadMode);
        return true;
    }
    if (!cmd->handler)
        return notBuilt(command);
    return (this->*cmd->handler)(fields);
}

// The false travels back through dispatch and ends the walk, so the lines after the command are
// not tried.
bool zepCmdProcessor::notBuilt(const QString &command)
{
    reportError(QStringLiteral("  cmd_%1 Error: this command is not available in this version").arg(command.toUpper()),
                false, 1248);
    m_RunFlag = false;
    return false;
}

// Takes effect from the next line on, as walkLines looks at the skip state before anything else.
// If the marker never comes, the rest of the script is skipped.
void zepCmdProcessor::startSkip(const QString &marker)
{
    m_SkipToMarker = true;
    m_SkipMarker = marker;
}

// --- tests ----------------------------------------------------------------------

bool zepCmdProcessor::cmdIfExist(const QStringList &f)
{
    const QString command = f.at(0).toLower();
    if (f.size() != 2) {
        setLog(QStringLiteral("%1 Error: incorrect number of parameters").arg(command));
        return true;
    }
    const QString path = QDir::cleanPath(f.at(1));
    // devicePath finds files on the unit or card whatever their letter case, while the trace shows
    // the path as the script gave it, cleaned.
    const bool exists = QFileInfo::exists(devicePath(path));
    setLog((exists ? QStringLiteral("%1 does exist!") : QStringLiteral("%1 does NOT exist!")).arg(path));
    m_RunFlag = command == QLatin1String("#ifnexist") ? !exists : exists;
    return true;
}

// A test line without its parameter fails like a test whose value is out
// of range, so the block it guards is not run.
namespace {
// `needed` counts the command word, so a test with one parameter passes 2. Extra fields are
// accepted. It logs but leaves the run flag to the caller.
bool missingParameter(zepCmdProcessor *p, const QStringList &f, int needed)
{
    if (f.size() >= needed)
        return false;
    p->setLog(QStringLiteral("%1 Error: incorrect number of parameters").arg(f.at(0).toLower()));
    return true;
}
} // namespace

bool zepCmdProcessor::cmdIfProductId(const QStringList &f)
{
    if (missingParameter(this, f, 2)) {
        m_RunFlag = false;
        startSkip(QStringLiteral("#endproductid"));
        return true;
    }
    // The test looks at the start of the serial number, not at the product id that the trace line
    // prints. With serial 1234567 and the list "345,99", the first five characters "12345" contain
    // "345", so "#ifproductid" passes and "#ifnproductid" fails.
    const bool inList = isProductInList(f.at(1));
    const int id = m_Pnd ? m_Pnd->getProductID() : 0;
    setLog((inList ? QStringLiteral("%1 is a part of %2!") : QStringLiteral("%1 is NOT part of %2!")).arg(id).arg(f.at(1)));
    m_RunFlag = f.at(0).toLower() == QLatin1String("#ifnproductid") ? !inList : inList;
    // The cleared flag alone would still let "#" lines inside the block be evaluated, and one of
    // them could set it again. The skip passes over them up to the marker.
    if (!m_RunFlag)
        startSkip(QStringLiteral("#endproductid"));
    return true;
}

// osType() answers 1, so "#ifpc" passes and "#ifmac" and "#iflinux" fail. A failed test skips to
// its own marker, and an "#endif" on the way does not stop the skip.
bool zepCmdProcessor::cmdIfOs(const QStringList &f)
{
    const QString command = f.at(0).toLower();
    const int kind = command == QLatin1String("#ifpc") ? 1 : command == QLatin1String("#ifmac") ? 2 : 3;
    const QString name = kind == 1 ? QStringLiteral("a PC") : kind == 2 ? QStringLiteral("a MAC") : QStringLiteral("Linux");
    const bool pass = osType() == kind;
    setLog((pass ? QStringLiteral("ZW is running on %1") : QStringLiteral("ZW is NOT running on %1")).arg(name));
    m_RunFlag = pass;
    if (!pass)
        startSkip(QStringLiteral("#endoscheck"));
    return true;
}

bool zepCmdProcessor::cmdIfValue(const QStringList &f)
{
    // The unit's value each test reads, whether its trace line is indented
    // and whether it passes outside the range.
    static const struct
    {
        const char *command;
        QString (zepPnd::*value)();
        bool indent;
        bool negate;
    } kTests[] = {
        {"#ifosversion", &zepPnd::getOSVersion, false, false},
        {"#ifmapversion", &zepPnd::getMapVersion, false, false},
        {"#ifmapvendorid", &zepPnd::getMapVendorID, true, false},
        {"#ifappversion", &zepPnd::getSoftwareVersion, true, false},
        {"#ifnappversion", &zepPnd::getSoftwareVersion, true, true},
    };
    // The comma expression clears the flag and then returns true: the guarded lines are held back
    // but the script goes on.
    if (missingParameter(this, f, 2))
        return m_RunFlag = false, true;
    const QString command = f.at(0).toLower();
    // Each command name the table sends here needs a row in kTests. A name without one would leave
    // the loop with the run flag as the line before left it.
    for (const auto &test : kTests) {
        if (command != QLatin1String(test.command))
            continue;
        const QString valueText = m_Pnd ? (m_Pnd->*test.value)() : QString();
        const QString &range = f.at(1);
        // Versions compare as decimal numbers: 4.3 lies in "4.1-4.5", so "#ifappversion" passes
        // and "#ifnappversion" fails, but "4.10" reads as 4.1 and lies below 4.9. Text that is no
        // number, such as "4.2.1" or the empty text used without a device, counts as 0.
        const bool in = isVersionInRange(valueText.toDouble(), range);
        const QString lead = test.indent ? QStringLiteral("  ") : QString();
        setLog(lead + (in ? QStringLiteral("%1 is between %2") : QStringLiteral("%1 is NOT between %2")).arg(valueText, range));
        m_RunFlag = test.negate ? !in : in;
        return true;
    }
    return true;
}

bool zepCmdProcessor::cmdIfMapNameVersion(const QStringList &f)
{
    if (missingParameter(this, f, 3))
        return m_RunFlag = false, true;
    // The fallback -1 can match no range: "-" is the separator in a range, so its bounds cannot be
    // negative.
    const QString version = m_Pnd ? m_Pnd->getMapNameVersion(f.at(1)) : QStringLiteral("-1");
    const bool in = isVersionInRange(version.toDouble(), f.at(2));
    setLog((in ? QStringLiteral("%3 ver %1 is between %2") : QStringLiteral("%3 ver %1 is NOT between %2"))
               .arg(version, f.at(2), f.at(1)));
    m_RunFlag = in;
    return true;
}

// Unlike the other tests, this one ends the run when the device is not connected, since the answer
// lies in a file on the unit. An empty path counts as no restore point, so the guarded lines run.
bool zepCmdProcessor::cmdIfNRestorePoint(const QStringList &)
{
    // The download-only form is the dispatcher's (the mode line, flag cleared).
    if (!m_Pnd || !m_Pnd->isConnected()) {
        reportError(QStringLiteral("Pnd is NOT connected!"), false, 1056);
        return false;
    }
    const QString file = restorePointPath();
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        setLog(QStringLiteral("  Restore Point was found on PND"));
        m_RunFlag = false;
    } else {
        setLog(QStringLiteral("  Restore Point was NOT found on PND"));
        m_RunFlag = true;
    }
    return true;
}

// Sets the flag whichever test cleared it, so one block end closes all open blocks: after an inner
// "#endif", the remaining lines of a failed outer block run.
bool zepCmdProcessor::cmdBlockEnd(const QStringList &)
{
    m_RunFlag = true;
    return true;
}

// Ends the walk through its return value and leaves m_Abort alone, so abortRequested() does not
// report it.
bool zepCmdProcessor::cmdAbortThread(const QStringList &)
{
    setLog(QStringLiteral("   Cmd-abortthread succeeded!"));
    return false;
}

bool zepCmdProcessor::cmdNoAction(const QStringList &)
{
    return true;
}
