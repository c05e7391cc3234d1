// ZIP archives as drives. The tree of folders is built once from the central directory;
// each folder's listing (8.3 names, attributes, sizes, times) is made then and kept, so
// resolving and listing never touch the archive again. A file's bytes come from libzip's
// stream of the entry, read forward (a stored entry seeks); a read before the stream's
// position starts a compressed one again.
#include "pc/archive/zip_volume.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <type_traits>

#include "pc/dos/dos.h"
#include "pc/dos/dos_folder.h"
#include "pc/dos/dos_names.h"

namespace pc::archive {
namespace {

using dos::FolderEntry;

// libzip is opened the first time an archive is: a render or a session without archives
// never loads it (nor the libraries it brings: libcrypto, libbz2), and starts sooner.
struct ZipLibrary {
    decltype(&zip_compression_method_supported) compression_method_supported;
    decltype(&zip_discard) discard;
    decltype(&zip_error_code_zip) error_code_zip;
    decltype(&zip_error_fini) error_fini;
    decltype(&zip_error_init) error_init;
    decltype(&zip_error_init_with_code) error_init_with_code;
    decltype(&zip_error_strerror) error_strerror;
    decltype(&zip_fclose) fclose;
    decltype(&zip_file_get_error) file_get_error;
    decltype(&zip_file_get_external_attributes) file_get_external_attributes;
    decltype(&zip_fopen_index) fopen_index;
    decltype(&zip_fread) fread;
    decltype(&zip_fseek) fseek;
    decltype(&zip_get_error) get_error;
    decltype(&zip_get_name) get_name;
    decltype(&zip_get_num_entries) get_num_entries;
    decltype(&zip_open) open;
    decltype(&zip_open_from_source) open_from_source;
    decltype(&zip_source_buffer_create) source_buffer_create;
    decltype(&zip_source_free) source_free;
    decltype(&zip_stat_index) stat_index;
    decltype(&zip_stat_init) stat_init;
};

const ZipLibrary* zipLib = nullptr;

// Loads libzip and its functions once; false, with the reason, when it cannot.
bool loadZipLibrary(std::string& error) {
    static std::once_flag once;
    static ZipLibrary library;
    static std::string failure;
    std::call_once(once, [] {
        void* handle = dlopen(VV_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            failure = why ? why : VV_LIBZIP_SONAME " not found";
            return;
        }
        // Each entry takes the address of its zip_ function: its type comes from zip.h.
        bool all = true;
        auto take = [&](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(handle, name));
            if (!entry && all) {
                all = false;
                failure = std::string("no ") + name + " in " VV_LIBZIP_SONAME;
            }
        };
        take(library.compression_method_supported, "zip_compression_method_supported");
        take(library.discard, "zip_discard");
        take(library.error_code_zip, "zip_error_code_zip");
        take(library.error_fini, "zip_error_fini");
        take(library.error_init, "zip_error_init");
        take(library.error_init_with_code, "zip_error_init_with_code");
        take(library.error_strerror, "zip_error_strerror");
        take(library.fclose, "zip_fclose");
        take(library.file_get_error, "zip_file_get_error");
        take(library.file_get_external_attributes, "zip_file_get_external_attributes");
        take(library.fopen_index, "zip_fopen_index");
        take(library.fread, "zip_fread");
        take(library.fseek, "zip_fseek");
        take(library.get_error, "zip_get_error");
        take(library.get_name, "zip_get_name");
        take(library.get_num_entries, "zip_get_num_entries");
        take(library.open, "zip_open");
        take(library.open_from_source, "zip_open_from_source");
        take(library.source_buffer_create, "zip_source_buffer_create");
        take(library.source_free, "zip_source_free");
        take(library.stat_index, "zip_stat_index");
        take(library.stat_init, "zip_stat_init");
        // The library stays loaded: volumes and their files may outlive any caller.
        if (all) zipLib = &library;
    });
    if (!zipLib) error = "cannot open ZIP archives: libzip could not be loaded (" + failure + ")";
    return zipLib != nullptr;
}

// The libzip handle, closed when the volume and every file opened from it are gone.
struct Archive {
    zip_t* zip = nullptr;
    std::vector<uint8_t> bytes;  // the archive itself, when it came from memory
    ~Archive() {
        if (zip) zipLib->discard(zip);
    }
};

struct Node {
    std::string name;  // as the archive spells it, in its folder
    bool folder = false;
    bool hasEntry = false;  // a folder may exist only through the names below it
    zip_uint64_t index = 0;
    bool stored = false;  // not compressed: its stream seeks
    uint32_t size = 0;
    uint16_t time = 0, date = (1 << 5) | 1;
    bool verified = false;  // the whole data was read once and matched
    bool leftOut = false;   // found bad when a program opened it
    // A folder's children by name while the tree is built, then its listing by DOS name.
    std::map<std::string, uint32_t> children;
    std::vector<FolderEntry> listing;
    std::vector<uint32_t> listed;  // the node of each listing entry
};

// A DOS time from a time that libzip made of the entry's DOS time in the local zone:
// the local time gives back the fields the archive holds.
void dosTimeFromLocal(time_t seconds, uint16_t& time, uint16_t& date) {
    std::tm tm{};
    dos::dosTimeOfFields(localtime_r(&seconds, &tm), time, date);
}

std::string errorText(int code) {
    switch (code) {
        case ZIP_ER_NOZIP: return "not a ZIP archive, or one damaged or cut short (no central directory found)";
        case ZIP_ER_INCONS: return "damaged: its central directory is inconsistent";
        case ZIP_ER_EOF: return "cut short: it ends inside its central directory";
        case ZIP_ER_MULTIDISK: return "one part of a multi-part archive";
        case ZIP_ER_MEMORY: return "not enough memory for its directory";
        default: {
            zip_error_t error;
            zipLib->error_init_with_code(&error, code);
            std::string text = zipLib->error_strerror(&error);
            zipLib->error_fini(&error);
            return text;
        }
    }
}

// Why an entry's data cannot be read, from libzip's error while reading it.
std::string dataErrorText(int code) {
    switch (code) {
        case ZIP_ER_CRC: return "damaged: its data fail the CRC check";
        case ZIP_ER_INCONS: return "damaged: its headers disagree with the central directory";
        case ZIP_ER_ZLIB:
        case ZIP_ER_COMPRESSED_DATA: return "damaged: its compressed data cannot be unpacked";
        case ZIP_ER_EOF:
        case ZIP_ER_READ: return "cut short: its data run past the end of the archive";
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_ENCRNOTSUPP: return "encrypted";
        case ZIP_ER_COMPNOTSUPP: return "compressed by a method this build cannot unpack";
        default: return "unreadable: " + errorText(code);
    }
}

// The bytes of one entry, read from libzip's stream. Positions past the stated size give
// nothing, so a read never goes past the entry's end whatever the data hold.
class EntryBytes final : public dos::FileBytes {
public:
    EntryBytes(std::shared_ptr<Archive> archive, const Node& node)
        : archive_(std::move(archive)), index_(node.index), stored_(node.stored), size_(node.size) {}
    ~EntryBytes() override { closeStream(); }
    EntryBytes(const EntryBytes&) = delete;
    EntryBytes& operator=(const EntryBytes&) = delete;

    int64_t readAt(uint8_t* buffer, size_t count, uint64_t offset) override {
        if (offset >= size_) return 0;
        count = size_t(std::min<uint64_t>(count, size_ - offset));
        return seekTo(offset) && readStream(buffer, count) ? int64_t(count) : -1;
    }

    int64_t size() override { return int64_t(size_); }

private:
    void closeStream() {
        if (stream_) zipLib->fclose(stream_);
        stream_ = nullptr;
        position_ = 0;
    }

    // Puts the stream at offset: a stored entry seeks; a compressed one reads forward, from
    // its first byte again when the offset lies behind. (libzip seeks in stored data only,
    // and a stream whose seek failed reads no more.)
    bool seekTo(uint64_t offset) {
        if (stream_ && offset == position_) return true;
        if (!stream_ || (offset < position_ && !stored_)) {
            closeStream();
            stream_ = zipLib->fopen_index(archive_->zip, index_, 0);
            if (!stream_) return false;
        }
        if (stored_) {
            if (zipLib->fseek(stream_, zip_int64_t(offset), SEEK_SET) != 0) {
                closeStream();
                return false;
            }
            position_ = offset;
            return true;
        }
        uint8_t skipped[8192];
        while (position_ < offset)
            if (!readStream(skipped, size_t(std::min<uint64_t>(sizeof skipped, offset - position_)))) return false;
        return true;
    }

    // Exactly count bytes; the data ending first (the archive changed since it was
    // checked) or an error closes the stream, and the read fails.
    bool readStream(uint8_t* buffer, size_t count) {
        size_t done = 0;
        while (done < count) {
            zip_int64_t n = zipLib->fread(stream_, buffer + done, count - done);
            if (n <= 0) {
                closeStream();
                return false;
            }
            done += size_t(n);
            position_ += uint64_t(n);
        }
        return true;
    }

    std::shared_ptr<Archive> archive_;
    zip_uint64_t index_;
    bool stored_;
    uint64_t size_;
    zip_file_t* stream_ = nullptr;
    uint64_t position_ = 0;
};

class ZipVolume final : public dos::Volume {
public:
    ZipVolume(std::shared_ptr<Archive> archive, ReportLeftOut report, time_t archiveTime)
        : archive_(std::move(archive)), report_(std::move(report)) {
        nodes_.emplace_back();
        nodes_[0].folder = true;
        dosTimeFromLocal(archiveTime, nodes_[0].time, nodes_[0].date);
    }

    // Reads the central directory into the tree; false (with the reason) when the
    // archive is refused as a whole.
    bool build(std::string& error) {
        zip_int64_t count = zipLib->get_num_entries(archive_->zip, 0);
        if (count < 0) {
            error = "its central directory cannot be read";
            return false;
        }
        if (uint64_t(count) > mostEntries) {
            error = "it holds " + std::to_string(count) + " entries, more than the " + std::to_string(mostEntries) +
                    " files a DOS disk can hold";
            return false;
        }
        for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) addEntry(i);
        for (Node& node : nodes_)
            if (node.folder) makeListing(node);
        return true;
    }

    uint16_t resolve(const std::vector<std::string>& directories, std::string& folder) override {
        uint32_t at = 0;
        for (const std::string& name : directories) {
            const Node* child = childNamed(at, name);
            if (!child || !child->folder) return dos::pathNotFound;
            at = uint32_t(child - nodes_.data());
        }
        folder = std::to_string(at);
        return dos::ok;
    }

    bool list(const std::string& folder, std::vector<FolderEntry>& entries, dos::Listing) override {
        entries.clear();
        const Node* node = folderFor(folder);
        if (!node) return false;
        for (size_t i = 0; i < node->listing.size(); ++i)
            if (!nodes_[node->listed[i]].leftOut) entries.push_back(node->listing[i]);
        return true;
    }

    dos::Lookup lookup(const std::string& folder, const std::string& dosName, FolderEntry& entry) override {
        const Node* node = folderFor(folder);
        if (!node) return dos::Lookup::unreadable;
        const Node* child = childNamed(uint32_t(node - nodes_.data()), dosName);
        if (!child) return dos::Lookup::missing;
        entry = *dos::findEntry(node->listing, dosName);
        return dos::Lookup::found;
    }

    uint16_t open(const std::string& folder, const FolderEntry& entry, std::shared_ptr<dos::FileBytes>& bytes) override {
        const Node* parent = folderFor(folder);
        const Node* found = parent ? childNamed(uint32_t(parent - nodes_.data()), entry.dosName) : nullptr;
        if (!found || found->folder) return dos::fileNotFound;
        Node& node = nodes_[size_t(found - nodes_.data())];
        if (!node.verified) {
            std::string reason = checkData(node);
            if (!reason.empty()) {
                // Left out from now on; the other names of the folder stay as they were.
                node.leftOut = true;
                if (report_) report_(pathOf(node), reason);
                return dos::fileNotFound;
            }
            node.verified = true;
        }
        bytes = std::make_shared<EntryBytes>(archive_, node);
        return dos::ok;
    }

    void folderTime(const std::string& folder, uint16_t& time, uint16_t& date) override {
        if (const Node* node = folderFor(folder)) {
            time = node->time;
            date = node->date;
        }
    }

    std::string hostPath(const std::string&, const FolderEntry*) override { return std::string(); }

private:
    void leaveOut(const std::string& name, const std::string& reason) {
        if (report_) report_(name, reason);
    }

    // Why an entry cannot be a file of the drive, from what the central directory says;
    // empty when it can.
    static std::string fileProblem(const zip_stat_t& st) {
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) return "encrypted";
        if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD))
            return "its sizes cannot be read";
        if (!zipLib->compression_method_supported(st.comp_method, 0))
            return "compressed by method " + std::to_string(st.comp_method) + ", which this build cannot unpack";
        if (st.size > largestEntryBytes)
            return "larger than DOS can address: " + std::to_string(st.size) + " bytes (DOS files end before 4 GiB)";
        if (st.comp_method == ZIP_CM_STORE && st.comp_size != st.size)
            return "its stated sizes disagree: stored, but " + std::to_string(st.comp_size) + " bytes in the archive for " +
                   std::to_string(st.size);
        if (st.size > ratioFloorBytes && st.size / std::max<zip_uint64_t>(st.comp_size, 1) > largestRatio)
            return "a ZIP bomb: " + std::to_string(st.comp_size) + " bytes would unpack to " + std::to_string(st.size) +
                   ", more than " + std::to_string(largestRatio) + " times as many";
        return std::string();
    }

    void addEntry(zip_uint64_t index) {
        const char* rawName = zipLib->get_name(archive_->zip, index, 0);
        std::string name = rawName ? rawName : "";
        zip_stat_t st;
        zipLib->stat_init(&st);
        if (!rawName || zipLib->stat_index(archive_->zip, index, 0, &st) != 0)
            return leaveOut(name.empty() ? "entry " + std::to_string(index + 1) : name, "its directory entry cannot be read");
        if (name.empty()) return leaveOut("entry " + std::to_string(index + 1), "it has no name");

        // Names take '/' (and '\', which DOS-made archives sometimes hold) between folders.
        if (name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':'))
            return leaveOut(name, "an absolute path");
        std::vector<std::string> parts(1);
        for (char c : name) {
            if (c == '/' || c == '\\')
                parts.emplace_back();
            else
                parts.back() += c;
        }
        bool folder = parts.back().empty();
        std::vector<std::string> components;
        for (const std::string& part : parts) {
            if (part == "..") return leaveOut(name, "a path that leads out of the archive (\"..\")");
            if (!part.empty() && part != ".") components.push_back(part);
        }
        if (components.empty()) return;  // the root itself ("./")

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zipLib->file_get_external_attributes(archive_->zip, index, 0, &system, &attributes) == 0) {
            if (system == ZIP_OPSYS_UNIX) {
                const mode_t type = mode_t(attributes >> 16) & S_IFMT;
                if (type == S_IFLNK) return leaveOut(name, "a link");
                if (type == S_IFDIR) folder = true;
                else if (type != 0 && type != S_IFREG) return leaveOut(name, "neither a file nor a folder");
            } else if (system == ZIP_OPSYS_DOS && (attributes & dos::attrDirectory)) {
                folder = true;
            }
        }
        if (!folder) {
            std::string problem = fileProblem(st);
            if (!problem.empty()) return leaveOut(name, problem);
        }

        uint32_t at = 0;
        for (size_t i = 0; i + 1 < components.size(); ++i) {
            auto found = nodes_[at].children.find(components[i]);
            if (found == nodes_[at].children.end()) {
                uint32_t made = newNode(at, components[i], true);
                nodes_[made].time = nodes_[0].time;
                nodes_[made].date = nodes_[0].date;
                at = made;
            } else if (!nodes_[found->second].folder) {
                return leaveOut(name, "its folder " + components[i] + " is a file in the archive");
            } else {
                at = found->second;
            }
        }
        const std::string& last = components.back();
        auto found = nodes_[at].children.find(last);
        uint32_t node = 0;
        if (found == nodes_[at].children.end()) {
            node = newNode(at, last, folder);
        } else if (folder && nodes_[found->second].folder && !nodes_[found->second].hasEntry) {
            node = found->second;  // a folder met first in the names below it
        } else {
            return leaveOut(name, "a second entry of that name");
        }
        Node& n = nodes_[node];
        n.hasEntry = true;
        n.index = index;
        n.stored = st.comp_method == ZIP_CM_STORE;
        n.size = folder ? 0 : uint32_t(st.size);
        if (st.valid & ZIP_STAT_MTIME) dosTimeFromLocal(st.mtime, n.time, n.date);
    }

    uint32_t newNode(uint32_t parent, const std::string& name, bool folder) {
        uint32_t id = uint32_t(nodes_.size());
        nodes_.emplace_back();
        nodes_[id].name = name;
        nodes_[id].folder = folder;
        nodes_[parent].children.emplace(name, id);
        parents_.resize(nodes_.size());
        parents_[id] = parent;
        return id;
    }

    // The folder's listing, as a host folder's: the same 8.3 names and aliases, dot names
    // hidden. Files carry no read-only bit, as the host's own files do not: a program sees
    // the same entries as in the unpacked folder (a write access is refused on both).
    void makeListing(Node& folder) {
        std::vector<std::string> names;
        std::vector<uint32_t> ids;
        for (const auto& [name, id] : folder.children) {
            names.push_back(name);
            ids.push_back(id);
        }
        std::vector<std::string> dosNames = dos::dosNamesFor(names);
        std::vector<size_t> order(ids.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return dosNames[a] < dosNames[b]; });
        for (size_t i : order) {
            const Node& child = nodes_[ids[i]];
            FolderEntry entry;
            entry.dosName = dosNames[i];
            entry.hostName = child.name;
            entry.attribute = child.folder ? dos::attrDirectory : 0;
            if (child.name[0] == '.') entry.attribute |= dos::attrHidden;
            entry.size = child.size;
            entry.time = child.time;
            entry.date = child.date;
            folder.listing.push_back(std::move(entry));
            folder.listed.push_back(ids[i]);
        }
        folder.children.clear();
    }

    const Node* folderFor(const std::string& key) const {
        if (key.empty() || key.size() > 9 || key.find_first_not_of("0123456789") != std::string::npos) return nullptr;
        unsigned long id = std::strtoul(key.c_str(), nullptr, 10);
        return id < nodes_.size() && nodes_[id].folder ? &nodes_[id] : nullptr;
    }

    // The child with a DOS name, unless it was left out.
    const Node* childNamed(uint32_t folder, const std::string& dosName) const {
        const Node& node = nodes_[folder];
        const FolderEntry* entry = dos::findEntry(node.listing, dosName);
        if (!entry) return nullptr;
        const Node& child = nodes_[node.listed[size_t(entry - node.listing.data())]];
        return child.leftOut ? nullptr : &child;
    }

    std::string pathOf(const Node& node) const {
        std::string path = node.name;
        for (uint32_t at = parents_[size_t(&node - nodes_.data())]; at != 0; at = parents_[at])
            path = nodes_[at].name + "/" + path;
        return path;
    }

    // Reads the whole entry once: it must unpack without error to exactly its stated size.
    // Empty when it does, else why not.
    std::string checkData(const Node& node) {
        zip_file_t* stream = zipLib->fopen_index(archive_->zip, node.index, 0);
        if (!stream) return dataErrorText(zipLib->error_code_zip(zipLib->get_error(archive_->zip)));
        uint8_t buffer[16384];
        uint64_t total = 0;
        std::string reason;
        for (;;) {
            // One byte more than stated is enough to know there are more.
            uint64_t want = std::min<uint64_t>(sizeof buffer, uint64_t(node.size) + 1 - total);
            zip_int64_t n = zipLib->fread(stream, buffer, want);
            if (n < 0) {
                reason = dataErrorText(zipLib->error_code_zip(zipLib->file_get_error(stream)));
                break;
            }
            total += uint64_t(n);
            if (total > node.size) {
                reason = "a ZIP bomb: its data unpack to more than the " + std::to_string(node.size) + " bytes it states";
                break;
            }
            if (n == 0) {
                if (total < node.size)
                    reason = "damaged: its data unpack to " + std::to_string(total) + " bytes, not the " +
                             std::to_string(node.size) + " it states";
                break;
            }
        }
        zipLib->fclose(stream);
        return reason;
    }

    std::shared_ptr<Archive> archive_;
    ReportLeftOut report_;
    std::vector<Node> nodes_;        // 0 is the root
    std::vector<uint32_t> parents_{0};
};

std::shared_ptr<dos::Volume> volumeOf(std::shared_ptr<Archive> archive, ReportLeftOut report, time_t archiveTime,
                                      std::string& error) {
    auto volume = std::make_shared<ZipVolume>(std::move(archive), std::move(report), archiveTime);
    if (!volume->build(error)) return nullptr;
    return volume;
}

}  // namespace

std::shared_ptr<dos::Volume> openZip(const std::string& path, std::string& error, ReportLeftOut report) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a file";
        return nullptr;
    }
    if (!loadZipLibrary(error)) return nullptr;
    int code = 0;
    auto archive = std::make_shared<Archive>();
    archive->zip = zipLib->open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive->zip) {
        error = errorText(code);
        return nullptr;
    }
    return volumeOf(std::move(archive), std::move(report), info.st_mtime, error);
}

std::shared_ptr<dos::Volume> openZipBytes(std::vector<uint8_t> bytes, std::string& error, ReportLeftOut report) {
    if (!loadZipLibrary(error)) return nullptr;
    auto archive = std::make_shared<Archive>();
    archive->bytes = std::move(bytes);
    zip_error_t zipError;
    zipLib->error_init(&zipError);
    zip_source_t* source = zipLib->source_buffer_create(archive->bytes.data(), archive->bytes.size(), 0, &zipError);
    if (source) {
        archive->zip = zipLib->open_from_source(source, ZIP_RDONLY, &zipError);
        if (!archive->zip) zipLib->source_free(source);
    }
    if (!archive->zip) {
        error = errorText(zipLib->error_code_zip(&zipError));
        zipLib->error_fini(&zipError);
        return nullptr;
    }
    zipLib->error_fini(&zipError);
    return volumeOf(std::move(archive), std::move(report), 0, error);
}

}  // namespace pc::archive
