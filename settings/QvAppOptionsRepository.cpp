/*
 * Runs the options repository: a list of option pointers it does not own, and one INI file object
 * that every read and write goes through. Options reach the file by calling back into the Ini...
 * methods here, and typed values are turned into text and passed through IniWriteString and
 * IniReadString. LoadOptions reads the file text once into FLoading so that each option's read is
 * served from memory, and any write made during that load refreshes that copy. The destructor,
 * AddAppOption and Detach keep each option's FRepository link in step with the list, so neither
 * side is left pointing at the other after a destruction.
 */
#include "QvAppOptionsRepository.h"

#include "QvIniValues.h"

#include <algorithm>
#include <stdexcept>

TQvAppOptionsRepository::TQvAppOptionsRepository()
    : FIniFile(std::make_unique<TQvIniFile>(DEFAULT_FILE_NAME)) {}

TQvAppOptionsRepository::~TQvAppOptionsRepository() {
    // Works from the back, so the last registered option goes first. Destroy runs the option's
    // destructor, which removes it from FOptions, so afterwards last may no longer exist;
    // comparing the size detects that without touching it. If the size is unchanged (no owner, or
    // an owner that does not hold it), Detach drops every entry of the option, so a duplicate
    // entry cannot stall the loop.
    while (!FOptions.empty()) {
        TQvAppOption& last = *FOptions.back();
        const std::size_t count = FOptions.size();
        if (last.FOwner) {
            last.FOwner->Destroy(last); // its destructor detaches it from here
        }
        if (FOptions.size() == count) {
            Detach(last); // no owner: its holder keeps it, unregistered
        }
    }
}

void TQvAppOptionsRepository::SetFileName(const std::string& FileName) {
    // The old file object is destroyed and replaced; option values in memory are not changed.
    FIniFile = std::make_unique<TQvIniFile>(FileName);
}

TQvAppOption& TQvAppOptionsRepository::AddAppOption(TQvAppOption& Option) {
    // An option is listed only where its link points; otherwise destroying it would leave a
    // dangling entry in the other list.
    if (Option.FRepository && Option.FRepository != this) {
        // Detaching removes every entry in the other repository, not just one, so no stale entry
        // is left there.
        Option.FRepository->Detach(Option);
    }
    FOptions.push_back(&Option);
    Option.FRepository = this;
    return Option;
}

int TQvAppOptionsRepository::RemoveAppOption(TQvAppOption& Option) {
    const auto it = std::find(FOptions.begin(), FOptions.end(), &Option);
    if (it == FOptions.end()) {
        return -1;
    }
    // Taken before the erase, so it is the removed entry's former position: the second of three
    // entries gives 1.
    const int index = static_cast<int>(it - FOptions.begin());
    FOptions.erase(it);
    // With a second entry left the option is still registered; clearing its link now would
    // leave that entry dangling once the option is destroyed.
    if (std::find(FOptions.begin(), FOptions.end(), &Option) == FOptions.end()) {
        Option.FRepository = nullptr;
    }
    return index;
}

void TQvAppOptionsRepository::Detach(TQvAppOption& Option) {
    std::erase(FOptions, &Option);
    Option.FRepository = nullptr;
}

template <class T, class... A>
T* TQvAppOptionsRepository::Create(TQvAppOptionOwner& Owner, const std::string& SectionName,
                                   const std::string& IdentName, const A&... Default) {
    // The option is adopted before it is registered, so the owner already holds it if registering
    // throws; the returned pointer belongs to the owner, not to the caller.
    T* const option = Owner.Adopt(std::make_unique<T>(SectionName, IdentName, Default...));
    AddAppOption(*option);
    return option;
}

TQvAppStrOption* TQvAppOptionsRepository::AddAppStrOption(TQvAppOptionOwner& Owner,
                                                          const std::string& SectionName,
                                                          const std::string& IdentName,
                                                          const std::string& Default) {
    return Create<TQvAppStrOption>(Owner, SectionName, IdentName, Default);
}

TQvAppIntOption* TQvAppOptionsRepository::AddAppIntOption(TQvAppOptionOwner& Owner,
                                                          const std::string& SectionName,
                                                          const std::string& IdentName,
                                                          std::int32_t Default) {
    return Create<TQvAppIntOption>(Owner, SectionName, IdentName, Default);
}

TQvAppColorOption* TQvAppOptionsRepository::AddAppColorOption(TQvAppOptionOwner& Owner,
                                                              const std::string& SectionName,
                                                              const std::string& IdentName,
                                                              TQvColor Default) {
    return Create<TQvAppColorOption>(Owner, SectionName, IdentName, Default);
}

TQvAppBoolOption* TQvAppOptionsRepository::AddAppBoolOption(TQvAppOptionOwner& Owner,
                                                            const std::string& SectionName,
                                                            const std::string& IdentName,
                                                            bool Default) {
    return Create<TQvAppBoolOption>(Owner, SectionName, IdentName, Default);
}

TQvAppDblOption* TQvAppOptionsRepository::AddAppDblOption(TQvAppOptionOwner& Owner,
                                                          const std::string& SectionName,
                                                          const std::string& IdentName,
                                                          double Default) {
    return Create<TQvAppDblOption>(Owner, SectionName, IdentName, Default);
}

TQvAppOption& TQvAppOptionsRepository::GetAppOptions(int Index) const {
    if (Index < 0 || Index >= GetAppOptionsCount()) {
        throw std::out_of_range("option index out of range: " + std::to_string(Index));
    }
    return *FOptions[static_cast<std::size_t>(Index)];
}

void TQvAppOptionsRepository::LoadOptions() {
    // The guard clears FLoading on every exit, including an exception from ReadText or from an
    // option's Load, so later reads go to the file again.
    struct TDone {
        std::optional<TQvIniText>& Loading;
        ~TDone() { Loading.reset(); }
    } done{FLoading};
    FLoading = FIniFile->ReadText();
    // The size is checked again on each pass, so options registered by a Load are loaded too.
    // Indexing stays valid when push_back reallocates, which iterators would not.
    for (std::size_t i = 0; i < FOptions.size(); ++i) {
        FOptions[i]->Load();
    }
}

void TQvAppOptionsRepository::SaveOptions() {
    for (std::size_t i = 0; i < FOptions.size(); ++i) {
        FOptions[i]->Save();
    }
}

void TQvAppOptionsRepository::ReSaveDefaultOptions() {
    for (std::size_t i = 0; i < FOptions.size(); ++i) {
        FOptions[i]->ReSaveDefault();
    }
}

void TQvAppOptionsRepository::IniEraseSection(const std::string& SectionName) {
    FIniFile->EraseSection(SectionName);
    if (FLoading) {
        FLoading = FIniFile->ReadText(); // an option wrote while loading: read what it left
    }
}

void TQvAppOptionsRepository::IniWriteString(const std::string& SectionName,
                                             const std::string& IdentName,
                                             const std::string& Value) {
    // Every typed write ends here, so this refresh also covers integer, Boolean and double writes
    // made while loading.
    FIniFile->WriteString(SectionName, IdentName, Value);
    if (FLoading) {
        FLoading = FIniFile->ReadText();
    }
}

std::string TQvAppOptionsRepository::IniReadString(const std::string& SectionName,
                                                   const std::string& IdentName,
                                                   const std::string& Default) {
    if (FLoading) {
        // Served from the copy taken by LoadOptions; a key absent from it gives Default.
        return FLoading->Read(SectionName, IdentName).value_or(Default);
    }
    return FIniFile->ReadString(SectionName, IdentName, Default);
}

void TQvAppOptionsRepository::IniWriteInt(const std::string& SectionName,
                                          const std::string& IdentName, std::int32_t Value) {
    IniWriteString(SectionName, IdentName, QvIniIntToText(Value));
}

std::int32_t TQvAppOptionsRepository::IniReadInt(const std::string& SectionName,
                                                 const std::string& IdentName,
                                                 std::int32_t Default) {
    // Reads the raw text and parses it; text that QvIniTextToInt does not turn into a number
    // yields Default.
    return QvIniTextToInt(IniReadString(SectionName, IdentName, "")).value_or(Default);
}

void TQvAppOptionsRepository::IniWriteBool(const std::string& SectionName,
                                           const std::string& IdentName, bool Value) {
    IniWriteString(SectionName, IdentName, Value ? "1" : "0");
}

bool TQvAppOptionsRepository::IniReadBool(const std::string& SectionName,
                                          const std::string& IdentName, bool Default) {
    // Default is mapped to 1 or 0 so that it comes back unchanged when nothing parses; any
    // non-zero value, such as 2 or -1, reads as true.
    return IniReadInt(SectionName, IdentName, Default ? 1 : 0) != 0;
}

void TQvAppOptionsRepository::IniWriteDbl(const std::string& SectionName,
                                          const std::string& IdentName, double Value) {
    // Goes through IniWriteString, so during loading the copy is refreshed as for any other write.
    IniWriteString(SectionName, IdentName, QvIniDblToText(Value));
}

double TQvAppOptionsRepository::IniReadDbl(const std::string& SectionName,
                                           const std::string& IdentName, double Default) {
    // As with integers: text that QvIniTextToDbl does not parse yields Default.
    return QvIniTextToDbl(IniReadString(SectionName, IdentName, "")).value_or(Default);
}
