// Set-ups in files, without a window: which file the set-up in use came from or went to, whether
// the operator changed it since, the recent files (Recent/File1…File8 of the INI file, newest
// first, written at once), and what opening, saving and the question before closing do. The main
// window asks the questions and shows what this class says (Notice, the title).
#pragma once

#include "QvAppOption.h"
#include "QvGen4.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class TQvSetUpSession final : public QObject {
    Q_OBJECT
public:
    static constexpr int RecentFilesMax = 8;
    // The INI options a session works with; any may be null (the INI file failed to load).
    struct TOptions {
        std::array<TQvAppStrOption*, RecentFilesMax> RecentFiles{};
        // A loaded file's clock becomes the clock options.
        TQvAppBoolOption* UseExtFreq = nullptr;
        TQvAppDblOption* RefFreq = nullptr;
        TQvAppIntOption* FreqScale = nullptr;
    };
    // The operator's answer to "Настройки изменены. Сохранить…?".
    enum class TAnswer { Save, Discard, Cancel };

    TQvSetUpSession(TQvGen4& Gen, const TOptions& Options, QObject* Parent = nullptr);

    // Applies the set-up in Path with both outputs off, then runs one update cycle. The file is
    // tried on a generator of its own first: a damaged or foreign one throws EQvGen4Error and
    // changes nothing, not even a cycle.
    void Open(const QString& Path);
    // A recent file: opened when it is still there, else the list drops what is gone.
    void OpenRecent(const QString& Path);
    // Saves the model's set-up into Path; throws EQvGen4Error when it could not.
    void Save(const QString& Path);

    // The file of the set-up in use (absolute; empty: none) and whether the set-up changed since.
    QString File() const { return FFile; }
    bool Modified() const { return FModified; }
    // The operator changed the set-up.
    void MarkModified();
    // Closing must ask first: a set-up from a file, changed since.
    bool MustAsk() const { return FModified && !FFile.isEmpty(); }
    // What closing does with the answer; true when it may go on. Save writes the file in use
    // first, and a failure throws (closing stops).
    bool MayClose(TAnswer Answer);
    // The window's title: App, or the file's name before it, "*" marking changes.
    QString Title(const QString& App) const;

    // The recent files, newest first, as the INI file keeps them.
    QStringList RecentFiles() const;
    // Drops the recent files no longer there, with a Notice naming them.
    void DropMissingRecentFiles();

signals:
    // Inside the batch of Open, after the file's values are in the model and before its
    // outputs are held off: ModeA and ModeB are the modes the file had.
    void Loaded(TQvGen4ModesCommon ModeA, TQvGen4ModesCommon ModeB);
    // The file in use or its changed mark: the title changes.
    void StateChanged();
    // The list of recent files changed.
    void RecentFilesChanged();
    // What the status bar says about it.
    void Notice(const QString& Text);

private:
    void SetFile(const QString& Path);
    void Remember(const QString& Path);
    void SetRecentFiles(const QStringList& Files);

    TQvGen4& FGen;
    TOptions FOptions;
    QString FFile;
    bool FModified = false;
};
