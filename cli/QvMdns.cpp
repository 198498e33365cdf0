/*
 * Publishes DNS-SD service records through the Avahi daemon for as long as a TQvMdnsAnnouncer
 * lives. The constructor starts a threaded poll and a client, and the client's state callback
 * OnClient calls Publish once the daemon is running. Publish puts every service into one entry
 * group under one shared name and TXT list, then commits it. A name collision, whether found while
 * adding or reported later through OnGroup, moves to the next alternative name and publishes
 * again. QvMdnsAnnounceServer turns a listening address and an IDN string into the name, the TXT
 * records and the interface index. The destructor stops the poll thread before freeing the client.
 */
#include "QvMdns.h"

#include <QNetworkInterface>

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>

// Avahi calls back on its own thread; everything below runs there, or under its lock.
struct TQvMdnsAnnouncer::TImpl {
    std::string Name;
    std::vector<TQvMdnsService> Services;
    std::vector<std::string> Txt;
    int Interface = 0;
    AvahiThreadedPoll* Poll = nullptr;
    AvahiClient* Client = nullptr;
    AvahiEntryGroup* Group = nullptr;

    // The string Avahi returns is its own allocation and must go back through avahi_free. Each
    // call steps on from the current Name, so repeated collisions keep moving the name forward.
    void Rename() {
        char* alternative = avahi_alternative_service_name(Name.c_str());
        Name = alternative;
        avahi_free(alternative);
    }

    void Publish(AvahiClient* C) {
        if (!Group) {
            Group = avahi_entry_group_new(C, &TImpl::OnGroup, this);
            if (!Group) {
                return;
            }
        }
        // A group that is not empty was already filled by an earlier call, for example a second
        // S_RUNNING. The collision paths reset the group first so that this check lets them refill
        // it.
        if (!avahi_entry_group_is_empty(Group)) {
            return;
        }
        // One TXT list is shared by every service in the group. It is freed after the attempts,
        // whatever their outcome.
        AvahiStringList* txt = nullptr;
        for (const auto& t : Txt) {
            txt = avahi_string_list_add(txt, t.c_str());
        }
        const AvahiIfIndex iface = Interface > 0 ? Interface : AVAHI_IF_UNSPEC;
        // After a 16th collision the group is left reset and uncommitted, so nothing is announced.
        for (int attempt = 0; attempt < 16; ++attempt) {
            int rc = 0;
            // Adding stops at the first service that fails, and rc holds that error. With no
            // services, rc stays 0 and an empty group is committed.
            for (const auto& s : Services) {
                rc = avahi_entry_group_add_service_strlst(
                    Group, iface, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), Name.c_str(),
                    s.Type.c_str(), nullptr, nullptr, s.Port, txt);
                if (rc < 0) {
                    break;
                }
            }
            if (rc == AVAHI_ERR_COLLISION) {
                // Another instrument of the same name on this host: "name #2".
                Rename();
                avahi_entry_group_reset(Group);
                continue;
            }
            // Any error other than a collision commits nothing and reports nothing.
            if (rc >= 0) {
                avahi_entry_group_commit(Group);
            }
            break;
        }
        avahi_string_list_free(txt);
    }

    static void OnGroup(AvahiEntryGroup* G, AvahiEntryGroupState State, void* Self) {
        auto* impl = static_cast<TImpl*>(Self);
        if (State == AVAHI_ENTRY_GROUP_COLLISION) {
            // Another host took the name on the network: announce under the next one.
            impl->Rename();
            // The reset is needed because Publish returns early on a group that is not empty.
            avahi_entry_group_reset(G);
            impl->Publish(avahi_entry_group_get_client(G));
        }
    }

    static void OnClient(AvahiClient* C, AvahiClientState State, void* Self) {
        auto* impl = static_cast<TImpl*>(Self);
        switch (State) {
        case AVAHI_CLIENT_S_RUNNING:
            impl->Publish(C);
            break;
        // The reset empties the group, so the next S_RUNNING finds it empty and publishes it
        // again.
        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            // The host's own name changes: the services follow once it is settled.
            if (impl->Group) {
                avahi_entry_group_reset(impl->Group);
            }
            break;
        default: // the daemon went away: nothing to withdraw, nothing to say
            break;
        }
    }
};

TQvMdnsAnnouncer::TQvMdnsAnnouncer(std::string Name, std::vector<TQvMdnsService> Services,
                                   std::vector<std::string> Txt, int Interface)
    : FImpl(std::make_unique<TImpl>()) {
    FImpl->Name = std::move(Name);
    FImpl->Services = std::move(Services);
    FImpl->Txt = std::move(Txt);
    FImpl->Interface = Interface;
    FImpl->Poll = avahi_threaded_poll_new();
    if (!FImpl->Poll) {
        return;
    }
    int error = 0;
    // Without AVAHI_CLIENT_NO_FAIL: no daemon now means no announcement, at once.
    FImpl->Client = avahi_client_new(avahi_threaded_poll_get(FImpl->Poll), AvahiClientFlags(0),
                                     &TImpl::OnClient, FImpl.get(), &error);
    // On any failure Poll ends up null. The destructor reads that as nothing to tear down, and the
    // object exists but announces nothing.
    if (!FImpl->Client || avahi_threaded_poll_start(FImpl->Poll) < 0) {
        if (FImpl->Client) {
            avahi_client_free(FImpl->Client);
            FImpl->Client = nullptr;
        }
        avahi_threaded_poll_free(FImpl->Poll);
        FImpl->Poll = nullptr;
    }
}

TQvMdnsAnnouncer::~TQvMdnsAnnouncer() {
    if (!FImpl->Poll) {
        return;
    }
    avahi_threaded_poll_stop(FImpl->Poll);
    // Freeing the client withdraws its entry groups.
    avahi_client_free(FImpl->Client);
    avahi_threaded_poll_free(FImpl->Poll);
}

std::unique_ptr<TQvMdnsAnnouncer> QvMdnsAnnounceServer(const QHostAddress& Address,
                                                       std::uint16_t RawPort,
                                                       std::uint16_t VxiFindPort,
                                                       const std::string& Idn) {
    if (Address.isLoopback()) {
        return nullptr;
    }
    // For a specific address, the interface that carries it is found. If several interfaces match,
    // the last one wins. If none matches, iface stays 0 and the announcement goes on all
    // interfaces.
    int iface = 0; // every interface, for an "any" address
    if (!Address.isEqual(QHostAddress::AnyIPv4) && !Address.isEqual(QHostAddress::AnyIPv6) &&
        Address != QHostAddress::Any) {
        for (const auto& i : QNetworkInterface::allInterfaces()) {
            for (const auto& e : i.addressEntries()) {
                if (e.ip().isEqual(Address)) {
                    iface = i.index();
                }
            }
        }
    }
    // Takes at most four comma-separated fields. "Acme,QV100,SN42,1.0,x" gives Acme, QV100, SN42
    // and 1.0, and the rest is ignored. "Acme,QV100" gives two fields, and resize pads the missing
    // ones with empty strings.
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (fields.size() < 4) {
        const auto comma = Idn.find(',', from);
        fields.push_back(Idn.substr(from, comma - from));
        if (comma == std::string::npos) {
            break;
        }
        from = comma + 1;
    }
    fields.resize(4);
    // "Acme" and "QV100" with serial "SN42" give "Acme QV100 (SN42)". An empty serial or "0" gives
    // just "Acme QV100".
    std::string name = fields[0] + ' ' + fields[1];
    if (!fields[2].empty() && fields[2] != "0") {
        name += " (" + fields[2] + ')';
    }
    std::vector<TQvMdnsService> services{{"_scpi-raw._tcp", RawPort}};
    if (VxiFindPort != 0) {
        services.push_back({"_vxi-11._tcp", VxiFindPort});
    }
    // 63 bytes is the DNS limit on one label, and the instance name is a single label.
    return std::make_unique<TQvMdnsAnnouncer>(
        name.substr(0, 63), std::move(services),
        std::vector<std::string>{"Manufacturer=" + fields[0], "Model=" + fields[1],
                                 "SerialNumber=" + fields[2], "FirmwareVersion=" + fields[3]},
        iface);
}
