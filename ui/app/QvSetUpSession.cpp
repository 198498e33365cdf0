#include "QvSetUpSession.h"

#include "QvGen4Errors.h"
#include "QvSetUpFiles.h"

#include <QFileInfo>

namespace {

EQvGen4InOutError NotASetUp(const QString& Path) {
    return EQvGen4InOutError(
        TQvSetUpSession::tr("Файл «%1» не является файлом настроек этого генератора")
            .arg(QFileInfo(Path).fileName())
            .toStdString());
}

} // namespace

TQvSetUpSession::TQvSetUpSession(TQvGen4& Gen, const TOptions& Options, QObject* Parent)
    : QObject(Parent), FGen(Gen), FOptions(Options) {
    setObjectName(QStringLiteral("SetUpSession"));
}

void TQvSetUpSession::Open(const QString& Path) {
    {
        // Tried on a generator of its own first: a file refused must not even cost the
        // instrument an update cycle.
        TQvGen4 probe;
        if (!probe.LoadFromFile(Path.toStdString(), QvSetUpFiles())) {
            throw NotASetUp(Path);
        }
    }
    bool applied = false;
    {
        // One batch: the file's values, the outputs held off, then one update cycle at its end.
        TQvGen4UpdateBatch batch(FGen);
        // Throws the model's own message for a damaged file, before anything is applied.
        applied = FGen.LoadFromFile(Path.toStdString(), QvSetUpFiles());
        if (applied) {
            // A saved set-up must not put a signal on a cable connected differently since:
            // both outputs stay off until the operator switches them on.
            emit Loaded(FGen.ChA.Mode(), FGen.ChB.Mode());
            FGen.ChA.SetMode(QGMdC_off);
            FGen.ChB.SetMode(QGMdC_off);
            // The file's clock is the clock in use: the options dialog shows it and the INI
            // file keeps it.
            if (FOptions.UseExtFreq && FOptions.RefFreq && FOptions.FreqScale) {
                FOptions.UseExtFreq->SetValue(FGen.UseExtRefFreq());
                FOptions.RefFreq->SetValue(FGen.RefFreq());
                FOptions.FreqScale->SetValue(FGen.FreqScale());
            }
        }
    }
    if (!applied) {
        throw NotASetUp(Path);
    }
    SetFile(Path);
    emit Notice(tr("Открыт файл настроек: %1").arg(QFileInfo(Path).fileName()));
}

void TQvSetUpSession::OpenRecent(const QString& Path) {
    if (QFileInfo(Path).isFile()) {
        Open(Path);
    } else {
        DropMissingRecentFiles();
    }
}

void TQvSetUpSession::Save(const QString& Path) {
    FGen.SaveToFile(Path.toStdString(), QvSetUpFiles());
    SetFile(Path);
    emit Notice(tr("Настройки сохранены в файл: %1").arg(QFileInfo(Path).fileName()));
}

void TQvSetUpSession::SetFile(const QString& Path) {
    FFile = QFileInfo(Path).absoluteFilePath();
    FModified = false;
    Remember(FFile);
    emit StateChanged();
}

void TQvSetUpSession::MarkModified() {
    if (!FModified) {
        FModified = true;
        emit StateChanged();
    }
}

bool TQvSetUpSession::MayClose(TAnswer Answer) {
    if (!MustAsk()) {
        return true;
    }
    switch (Answer) {
    case TAnswer::Save:
        Save(FFile);
        return true;
    case TAnswer::Discard:
        return true;
    case TAnswer::Cancel:
        break;
    }
    return false;
}

QString TQvSetUpSession::Title(const QString& App) const {
    if (FFile.isEmpty()) {
        return App;
    }
    return QStringLiteral("%1%2 — %3")
        .arg(QFileInfo(FFile).fileName(), FModified ? QStringLiteral("*") : QString(), App);
}

QStringList TQvSetUpSession::RecentFiles() const {
    QStringList files;
    for (const TQvAppStrOption* opt : FOptions.RecentFiles) {
        if (opt && !opt->Value().empty()) {
            files << QString::fromStdString(opt->Value());
        }
    }
    return files;
}

void TQvSetUpSession::SetRecentFiles(const QStringList& Files) {
    for (std::size_t i = 0; i < FOptions.RecentFiles.size(); ++i) {
        TQvAppStrOption* opt = FOptions.RecentFiles[i];
        if (!opt) {
            continue;
        }
        opt->SetValue(i < static_cast<std::size_t>(Files.size())
                          ? Files[static_cast<qsizetype>(i)].toStdString()
                          : std::string());
        // Kept at once: the list must survive a program that does not end normally.
        opt->Save();
    }
}

void TQvSetUpSession::Remember(const QString& Path) {
    QStringList files = RecentFiles();
    files.removeAll(Path);
    files.prepend(Path);
    while (files.size() > RecentFilesMax) {
        files.removeLast();
    }
    SetRecentFiles(files);
    DropMissingRecentFiles();
    emit RecentFilesChanged();
}

void TQvSetUpSession::DropMissingRecentFiles() {
    QStringList files = RecentFiles();
    QStringList gone;
    for (const QString& f : files) {
        if (!QFileInfo(f).isFile()) {
            gone << f;
        }
    }
    if (gone.isEmpty()) {
        return;
    }
    QStringList names;
    for (const QString& f : gone) {
        files.removeAll(f);
        names << QFileInfo(f).fileName();
    }
    SetRecentFiles(files);
    emit Notice(tr("Файлы не найдены и убраны из списка последних: %1")
                    .arg(names.join(QStringLiteral(", "))));
    emit RecentFilesChanged();
}
