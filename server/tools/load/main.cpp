// qv-server-load: many clients paired into relay sessions send relay packets to each other at a
// steady rate through a game server on this machine; every packet must arrive once, in order and
// whole. Reports the relay times and the server's CPU seconds. It can start the servers itself (two
// of them on a shared store and bus, the database behind a delay), and run logins with friend
// requests beside the relay, so that the store is busy while packets pass.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/tools/load/load_client.h"
#include "server/tools/load/load_options.h"
#include "server/tools/load/memory_bound.h"
#include "server/tools/load/relay_check.h"
#include "server/tools/load/server_process.h"
#include "server/tools/load/side_stream.h"
#include "server/testing/tcp_proxy.h"

namespace {

namespace asio = boost::asio;
using namespace server::load;

// Builds the clients in one thread, shares them out among workers that each run one io_context on
// one thread, and takes the run through fixed stages: connect, relay, drain, close, join. While
// the workers run, main reaches a client only by posting to its thread, and follows progress
// through the ready and failed counters in LoadShared. The clients' counts and relay times are
// read only after the join. The exit status is 0 for a good run, 1 for a failed one, 2 for bad
// options or servers that did not come up, and kSkipped when the server binary does not exist.
constexpr int kSkipped = 77;

// Nicks of 3 to 16 letters, digits and '_': a tag of this run, then the client's number.
std::string runTag() {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string tag;
    // The 36 is the alphabet's length without its closing zero: 26 letters and 10 digits.
    for (int i = 0; i < 5; ++i) tag += kAlphabet[device() % 36];
    return tag;
}

// Raises the soft limit on open files to the hard one, which needs no privilege. A failure is
// ignored: the run then goes on with the old limit.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// 1500 microseconds become 1.5.
double ms(std::uint32_t micros) { return micros / 1000.0; }

// One thread of clients. A single pacer timer per thread sends what each client has due, so the
// tool's own timers stay few however many clients it runs.
struct Worker {
    // The hint of 1 tells asio that a single thread runs this context. It is declared first, so it
    // is destroyed last, after the timer and the clients built on it.
    asio::io_context io{1};
    // Handed by reference to this worker's clients and merged by main after the join, so it needs
    // no lock.
    std::vector<std::uint32_t> latencies;
    std::vector<std::shared_ptr<LoadClient>> clients;
    asio::steady_timer pacer{io};
    std::thread thread;

    // Runs on the worker's own thread: main posts the first call, and the timer brings on each
    // later one.
    void pace() {
        bool more = false;
        const Clock::time_point now = Clock::now();
        // sendDue stands left of the ||, so it is called for each client even when an earlier one
        // already has more to send. The other way round, one busy client would starve those after
        // it.
        for (const auto& client : clients) more = client->sendDue(now) || more;
        // Once no client has more to send, the timer is not set again and pacing ends for good.
        if (!more) return;
        // The wait sets how late a packet can leave: one that falls due just after a round goes
        // out about half a millisecond later.
        pacer.expires_after(std::chrono::microseconds(500));
        // The handler holds a bare pointer to the worker. That works because main joins the thread
        // before the worker is destroyed.
        pacer.async_wait([this](const boost::system::error_code& error) {
            if (!error) pace();
        });
    }
};

// The machine's load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them.
std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    // If the file is missing or holds fewer than three fields, the stream has failed and a
    // question mark is returned.
    return in ? one + " " + five + " " + fifteen : "?";
}

// True once the file holds `text`, within `seconds`.
bool logShows(const std::filesystem::path& file, const std::string& text, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        // The file is opened and read from its start in each round, so text written before the
        // call is found as well as text added while waiting.
        std::ifstream in(file);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (all.find(text) != std::string::npos) return true;
        // Checked after the search, so the file is read at least once even when no time is given.
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Lines of the file that hold `text`.
int countLines(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file);
    int count = 0;
    // A line counts once however often it holds the text, and a file that cannot be opened gives
    // 0.
    for (std::string line; std::getline(in, line);) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// CPU time of this whole process, all threads together, user plus system. Servers run as processes
// of their own and are not in it. 2 s and 500000 microseconds give 2.5.
double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Looked for before parsing, so help is printed even when another argument is wrong.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kLoadUsage, stdout);
            return 0;
        }
    }
    LoadOptions options;
    std::string error;
    if (!parseLoadOptions(args, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), kLoadUsage);
        return 2;
    }
    // Done before servers are started and sockets opened: a child process inherits the raised
    // limit, and each client needs a descriptor of its own.
    raiseDescriptorLimit();

    // A database further away: every chunk to and from it waits half the delay on its way.
    std::unique_ptr<server::testing::TcpProxy> storeProxy;
    std::string storeUrl = options.store;
    if (options.storeDelayMs > 0) {
        // The factor 500 turns milliseconds into half as many microseconds: a delay of 10 ms gives
        // 5000 microseconds each way, so 10 ms for a query and its answer.
        storeProxy = std::make_unique<server::testing::TcpProxy>(
            server::testing::portOf(storeUrl),
            std::chrono::microseconds(static_cast<std::int64_t>(options.storeDelayMs * 500)));
        if (!storeProxy->listening()) {
            std::fprintf(stderr, "BLAD: posrednik bazy nie slucha\n");
            return 2;
        }
        // From here on the URL leads to the proxy, and the servers started below are given this
        // one.
        storeUrl = server::testing::withPort(storeUrl, storeProxy->port());
        std::printf("Baza za posrednikiem: +%.1f ms na zapytanie\n", options.storeDelayMs);
    }

    // Declared after the proxy and so destroyed before it: the servers do not lose their store
    // while they are still held here.
    std::vector<std::unique_ptr<ServerProcess>> started;
    std::vector<int> serverPids;
    // What a started server may hold by the README; none to check for one started elsewhere.
    MemoryBound memoryBound;
    // Worked out before a server is started, so arguments that give no bound end the run at once.
    if (!options.startServer.empty() && !memoryBoundOf(options.serverArgs, !options.bus.empty(), memoryBound, error)) {
        std::fprintf(stderr, "BLAD: %s\n", error.c_str());
        return 2;
    }
    // A server started elsewhere can only be measured. If this tool starts servers too, the list
    // is cleared below and holds just those.
    if (options.serverPid > 0) serverPids.push_back(options.serverPid);
    if (!options.startServer.empty()) {
        if (!std::filesystem::exists(options.startServer)) {
            std::printf("Pominiete: nie ma serwera %s\n", options.startServer.c_str());
            return kSkipped;
        }
        std::vector<std::string> serverArgs;
        // Without a thread count the option is left out, and the server uses its own default.
        if (options.serverThreads > 0) serverArgs = {"--io-threads", std::to_string(options.serverThreads)};
        if (!storeUrl.empty()) serverArgs.insert(serverArgs.end(), {"--store", storeUrl});
        if (!options.bus.empty()) serverArgs.insert(serverArgs.end(), {"--bus", options.bus});
        // Split at blanks with no regard to quotes, so a single argument cannot hold a blank.
        std::istringstream more(options.serverArgs);
        for (std::string arg; more >> arg;) serverArgs.push_back(arg);
        // Keeps the two lists in step: serverPids[i] is the process of started[i], which the
        // memory check at the end relies on.
        serverPids.clear();
        for (int i = 0; i < options.processes; ++i) {
            started.push_back(std::make_unique<ServerProcess>());
            if (!started.back()->start(options.startServer, serverArgs, 20, error)) {
                std::fprintf(stderr, "BLAD: %s\n", error.c_str());
                return 2;
            }
            serverPids.push_back(started.back()->pid());
        }
        // The ports the started servers report replace those from the options. With two processes,
        // hosts connect to the first and the others to the second, so each session crosses the
        // bus.
        options.port = started.front()->port();
        if (options.processes == 2) options.joinPort = started.back()->port();
        // The processes must know each other before a session spans them.
        for (const auto& s : started) {
            // Each server must have logged this within 10 seconds. A single server has nobody to
            // meet, and its log is not read.
            if (started.size() > 1 && !logShows(s->logFile(), "dolaczyl", 10)) {
                std::fprintf(stderr, "BLAD: serwery nie poznaly sie przez szyne (log: %s)\n",
                             s->logFile().string().c_str());
                return 2;
            }
        }
    }

    const int clientCount = options.clients;
    // The players of one session: a host and its partner, or a host and its stalled guests.
    const int group = 1 + std::max(1, options.stalledGuests);
    // The time between two packets of one sender: 50 packets a second give 20 ms.
    const auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.packetsPerSecond));
    // At 50 packets a second for 10 seconds this is 502. The 2 spare ones make up for the fraction
    // cut off and for a packet at the edge of the period.
    const auto maxPackets = static_cast<std::size_t>(options.packetsPerSecond * options.seconds) + 2;
    std::printf("Klienci %d w %d sesjach, %.0f pakietow/s przez %.0f s, pakiet %d B, port %d\n", clientCount,
                clientCount / group, options.packetsPerSecond, options.seconds, options.packetBytes, options.port);
    if (options.stalledGuests > 0)
        std::printf("Goscie, ktorzy nic nie odbieraja: %d w kazdej sesji\n", options.stalledGuests);
    if (options.joinPort != 0) std::printf("Dolaczajacy przez drugi proces: port %d\n", options.joinPort);

    LoadShared shared;
    std::vector<std::unique_ptr<Worker>> workers;
    for (int t = 0; t < options.threads; ++t) {
        // Held by pointer so that a worker stays at its address while the vector grows: clients,
        // handlers and threads refer to it.
        workers.push_back(std::make_unique<Worker>());
        // Room is taken before the relay starts, since moving a large vector in the middle of it
        // would hold up the thread and show in the relay times. 10 clients on 4 threads give room
        // for 4 clients' packets each.
        workers.back()->latencies.reserve(maxPackets * static_cast<std::size_t>(clientCount / options.threads + 2));
    }
    // Without a guard, run() would return as soon as a context had nothing to do, and later posts
    // would never be carried out.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    for (auto& w : workers) guards.push_back(asio::make_work_guard(w->io));

    // The clients of one session live on one thread.
    const std::string tag = runTag();
    // Sessions go to the threads in turn. With 2 players a session and 3 threads, clients 0 and 1
    // go to thread 0, 2 and 3 to thread 1, 4 and 5 to thread 2, and 6 and 7 to thread 0 again.
    const auto workerOf = [&](int i) { return static_cast<std::size_t>((i / group) % options.threads); };
    std::vector<std::shared_ptr<LoadClient>> clients;
    std::vector<std::size_t> connectionsOf(2, 0);  // the clients of the first and the second process
    for (int i = 0; i < clientCount; ++i) {
        Worker& worker = *workers[workerOf(i)];
        // The first index of each group is the host, so a host is built before the players who
        // join it.
        const bool host = i % group == 0;
        ClientSettings settings;
        settings.port = static_cast<std::uint16_t>(!host && options.joinPort != 0 ? options.joinPort : options.port);
        // Counted per server, because the memory bound grows with the connections a process holds.
        ++connectionsOf[!host && options.joinPort != 0 ? 1 : 0];
        // 127.0.0.1 on, within 127.0.0.0/8.
        settings.sourceAddress = 0x7F000001u + static_cast<std::uint32_t>(i / options.clientsPerAddress) % 0xFFFFFEu;
        settings.version = options.version;
        // The letter, the tag of 5 and the underscore take 7 of the 16 characters, which leaves 9
        // digits for the number.
        settings.nick = "L" + tag + "_" + std::to_string(i);
        settings.host = host;
        settings.packetBytes = options.packetBytes;
        settings.maxPackets = maxPackets;
        settings.stalled = options.stalledGuests > 0;
        clients.push_back(std::make_shared<LoadClient>(worker.io, shared, settings, worker.latencies));
        worker.clients.push_back(clients.back());
        // Rounds the index down to the start of its group: with groups of 4, client 6 belongs to
        // host 4. For a host this is the client just added.
        LoadClient& sessionHost = *clients[static_cast<std::size_t>(i - i % group)];
        // The first player after the host becomes its partner, and the two point at each other.
        // Further ones are added as guests: they point at the host, but its partner stays the
        // first.
        if (i % group == 1) {
            sessionHost.setPartner(clients.back().get());
            clients.back()->setPartner(&sessionHost);
        } else if (!host) {
            sessionHost.addGuest(clients.back().get());
            clients.back()->setPartner(&sessionHost);
        }
    }
    // The threads start only when all clients are built and linked, so the partner pointers are
    // set without a lock.
    for (auto& w : workers) w->thread = std::thread([&io = w->io] { io.run(); });

    // Connect gradually, about 2000 a second, so the server's accept queue never overflows.
    const auto setupStart = Clock::now();
    for (int i = 0; i < clientCount; ++i) {
        auto client = clients[static_cast<std::size_t>(i)];
        // The handler holds its own shared pointer, and start runs on the thread that owns the
        // client, as do the later calls.
        asio::post(workers[workerOf(i)]->io, [client] { client->start(); });
        if (i % 20 == 19) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Counted from the first connection, so the pauses above use it up too: 4000 clients spend
    // about 2 seconds of it on them.
    const auto setupDeadline =
        setupStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.setupSeconds));
    // The first failure ends the wait, since the count of ready clients may then never be reached.
    while (shared.ready.load() < clientCount && shared.failed.load() == 0 && Clock::now() < setupDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double setupSeconds = std::chrono::duration<double>(Clock::now() - setupStart).count();

    // Tested again because the loop has three ways to end, and only all clients ready with none
    // failed lets the relay begin.
    bool setupOk = shared.ready.load() == clientCount && shared.failed.load() == 0;
    // An entry stays empty when the process's /proc file cannot be read, or when the relay never
    // began.
    std::vector<std::optional<double>> cpuBefore(serverPids.size()), cpuAfter(serverPids.size());
    std::vector<std::optional<ProcessMemory>> memoryBefore(serverPids.size()), memoryAfter(serverPids.size());
    std::string loadBefore, loadAfter;
    SideSettings sideSettings;
    sideSettings.ports = {static_cast<std::uint16_t>(options.port)};
    if (options.joinPort != 0) sideSettings.ports.push_back(static_cast<std::uint16_t>(options.joinPort));
    sideSettings.sourceAddress = 0x7F010001u;  // 127.1.0.1 on: apart from the relay clients' addresses
    sideSettings.version = options.version;
    sideSettings.nickPrefix = "S" + tag + "_";
    sideSettings.perSecond = options.sidePerSecond;
    SideStream side(sideSettings);
    // Stays 0 when the relay never began. The report below uses that to leave out figures that
    // were not measured.
    double windowSeconds = 0;
    double toolSeconds = 0;
    if (setupOk) {
        std::printf("Gotowe po %.1f s: %d polaczen w sesjach\n", setupSeconds, clientCount);
        std::fflush(stdout);
        // Senders start spread over one interval, so the load is even from the first packet on.
        const Clock::time_point first = Clock::now() + std::chrono::milliseconds(200);
        const Clock::time_point stop =
            first + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
        // Taken before the first packet, so the CPU time spent on connecting and logins is not
        // charged to the relay.
        for (std::size_t i = 0; i < serverPids.size(); ++i) {
            cpuBefore[i] = processCpuSeconds(serverPids[i]);
            memoryBefore[i] = processMemory(serverPids[i]);
        }
        loadBefore = loadAverage();
        const Clock::time_point windowStart = Clock::now();
        const double toolBefore = processSeconds();
        for (int i = 0; i < clientCount; ++i) {
            auto client = clients[static_cast<std::size_t>(i)];
            // Multiplied before dividing, so little is lost to rounding. With an interval of 20 ms
            // and 4 clients the starts lie 0, 5, 10 and 15 ms after the first.
            const Clock::time_point start = first + interval * i / clientCount;
            asio::post(workers[workerOf(i)]->io,
                       [client, start, interval, stop] { client->startRelay(start, interval, stop); });
        }
        // Posted after the startRelay calls, since pace gives up for good when no client has
        // anything left to send.
        for (auto& w : workers) asio::post(w->io, [worker = w.get()] { worker->pace(); });
        side.run(stop);
        // Packets sent shortly before the stop get this time to arrive. Those still on their way
        // at its end count as lost.
        const Clock::time_point end =
            stop + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.drainSeconds));
        while (Clock::now() < end && shared.failed.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Read while the servers still run, because the /proc entry is gone once a process has
        // ended and been waited for.
        for (std::size_t i = 0; i < serverPids.size(); ++i) {
            cpuAfter[i] = processCpuSeconds(serverPids[i]);
            memoryAfter[i] = processMemory(serverPids[i]);
        }
        loadAfter = loadAverage();
        // Covers the 200 ms before the first packet and the drain as well as the sending, so the
        // CPU shares below are averages over a little more than the relay itself.
        windowSeconds = std::chrono::duration<double>(Clock::now() - windowStart).count();
        toolSeconds = processSeconds() - toolBefore;
    } else if (shared.failed.load() == 0) {
        // Only reached when no client has failed: a client's own error says more than the time
        // running out.
        shared.fail("przygotowanie nie skonczylo sie w " + std::to_string(static_cast<int>(options.setupSeconds)) +
                    " s (gotowych " + std::to_string(shared.ready.load()) + " z " + std::to_string(clientCount) + ")");
    }

    // Called whether or not the relay ran, and before the relay clients are closed.
    const SideReport sideReport = side.finish(sideSettings.answerSeconds);
    for (int i = 0; i < clientCount; ++i) {
        auto client = clients[static_cast<std::size_t>(i)];
        asio::post(workers[workerOf(i)]->io, [client] { client->close(); });
    }
    // Released only after the close calls are posted. Each run() then finishes the work it has and
    // returns, which lets the join below end.
    guards.clear();
    // After this no worker touches the clients or their latencies, so main reads them directly.
    for (auto& w : workers) w->thread.join();

    std::uint64_t sent = 0, received = 0, lost = 0, duplicated = 0, reordered = 0, corrupt = 0;
    for (const auto& client : clients) {
        // A stalled guest reads nothing: there is nothing to check of it.
        if (client->stalledGuest()) continue;
        const SequenceCheck& check = client->check();
        sent += client->sent();
        received += check.received();
        // What a client should have received is what its partner sent, so the loss is worked out
        // per receiver and then added up.
        lost += check.lost(client->partner()->sent());
        duplicated += check.duplicated();
        reordered += check.reordered();
        corrupt += check.corrupt();
    }
    // All samples are put together first, since percentiles of single threads cannot be combined
    // into one of the whole.
    std::vector<std::uint32_t> latencies;
    for (auto& w : workers) latencies.insert(latencies.end(), w->latencies.begin(), w->latencies.end());
    const std::uint32_t p50 = percentile(latencies, 0.50);
    const std::uint32_t p99 = percentile(latencies, 0.99);
    // An empty vector has no highest element to read, so it is reported as 0.
    const std::uint32_t highest = latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());

    std::printf("Wyslane %llu, odebrane %llu, zgubione %llu, zdublowane %llu, poza kolejnoscia %llu, uszkodzone %llu\n",
                static_cast<unsigned long long>(sent), static_cast<unsigned long long>(received),
                static_cast<unsigned long long>(lost), static_cast<unsigned long long>(duplicated),
                static_cast<unsigned long long>(reordered), static_cast<unsigned long long>(corrupt));
    std::printf("Czas przekazania: p50 %.3f ms, p99 %.3f ms, najdluzszy %.3f ms\n", ms(p50), ms(p99), ms(highest));
    std::string memoryError;
    for (std::size_t i = 0; i < serverPids.size(); ++i) {
        const char* which = serverPids.size() > 1 ? (i == 0 ? " 1" : " 2") : "";
        if (cpuBefore[i] && cpuAfter[i]) {
            const double cpu = *cpuAfter[i] - *cpuBefore[i];
            // 3 s of CPU time in a window of 12 s are 25% of one core. A server with several
            // threads can pass 100%.
            std::printf("CPU serwera%s: %.2f s w %.1f s (%.1f%% jednego rdzenia)\n", which, cpu, windowSeconds,
                        windowSeconds > 0 ? 100.0 * cpu / windowSeconds : 0.0);
        } else if (windowSeconds > 0) {
            std::printf("CPU serwera%s: nie da sie odczytac /proc/%d/stat\n", which, serverPids[i]);
        }
        if (memoryBefore[i] && memoryAfter[i])
            std::printf("Pamiec serwera%s: przed %.1f MB, najwiecej %.1f MB, na koncu %.1f MB\n", which,
                        static_cast<double>(memoryBefore[i]->resident) / 1e6,
                        static_cast<double>(memoryAfter[i]->peak) / 1e6,
                        static_cast<double>(memoryAfter[i]->resident) / 1e6);
        // Only servers started here are checked, as only their arguments, and so their limits, are
        // known.
        if (i < started.size() && memoryAfter[i]) {
            // The highest the process ever held, its start and the connecting included.
            const std::size_t connections = connectionsOf[std::min<std::size_t>(i, 1)];
            // 1000 connections add 25 MB and 16.384 MB to the fixed 20 MB, before the queues, the
            // held input and the bus.
            const std::uint64_t bound = memoryBound.total(connections);
            std::printf(
                "Granica pamieci serwera%s z README: %.1f MB (kolejki %.0f MB + %.0f MB + %zu polaczen po %.0f kB"
                " + przyjete dane %.1f MB + %zu odczytow po %.0f kB + szyna %.1f MB)\n",
                which, static_cast<double>(bound) / 1e6, static_cast<double>(memoryBound.sendQueues) / 1e6,
                static_cast<double>(MemoryBound::kProcess) / 1e6, connections,
                static_cast<double>(MemoryBound::kPerConnection) / 1e3,
                static_cast<double>(memoryBound.heldInput) / 1e6, connections,
                static_cast<double>(MemoryBound::kReadPastHeldInput) / 1e3, static_cast<double>(memoryBound.bus) / 1e6);
            // The peak is compared, not the value at the end, so a short rise counts too. The
            // first server over its bound gives the message.
            if (memoryAfter[i]->peak > bound && memoryError.empty()) {
                char text[160];
                std::snprintf(text, sizeof text, "serwer%s zajal najwiecej %.1f MB, ponad granice %.1f MB z README",
                              which, static_cast<double>(memoryAfter[i]->peak) / 1e6, static_cast<double>(bound) / 1e6);
                memoryError = text;
            }
        }
    }
    if (windowSeconds > 0)
        std::printf("Obciazenie maszyny (1, 5, 15 min): przed %s, po %s\n", loadBefore.c_str(), loadAfter.c_str());
    if (sideReport.started > 0)
        std::printf("Logowania z zaproszeniem: %llu, z odpowiedzia %llu, nieudane %llu; czas p50 %.1f ms, p99 %.1f ms, "
                    "najdluzszy %.1f ms\n",
                    static_cast<unsigned long long>(sideReport.started),
                    static_cast<unsigned long long>(sideReport.answered),
                    static_cast<unsigned long long>(sideReport.failed), ms(sideReport.p50), ms(sideReport.p99),
                    ms(sideReport.highest));
    // The tool's own share shows whether it kept up (its threads' delays count in the relay times).
    if (windowSeconds > 0)
        std::printf("CPU narzedzia: %.2f s w %.1f s (%d watki)\n", toolSeconds, windowSeconds, options.threads);

    bool serverStopped = true;
    for (auto& s : started) {
        // stop() stands left of the &&, so each server is stopped even after an earlier one failed
        // to end well.
        serverStopped = s->stop() && serverStopped;
        // Receivers the server let go of as lost clients: over the bound of all queues, or of their own.
        if (options.stalledGuests > 0)
            std::printf("Odrzuceni odbiorcy: %d za duzo danych w kolejkach, %d nie nadazajacych\n",
                        countLines(s->logFile(), "za duzo danych czeka na wyslanie"),
                        countLines(s->logFile(), "odbiorca nie nadaza z odbiorem"));
    }
    // Something must have been sent: otherwise a run without a single packet would count as a good
    // one.
    const bool clean = lost == 0 && duplicated == 0 && reordered == 0 && corrupt == 0 && sent > 0;
    // Failures are reported in a fixed order and the first one decides. A client's failure comes
    // first because it can be the reason for lost packets.
    if (shared.failed.load() > 0) {
        std::lock_guard lock(shared.errorMutex);
        std::printf("WYNIK: BLAD (%d klientow): %s\n", shared.failed.load(), shared.firstError.c_str());
        return 1;
    }
    if (!serverStopped) {
        std::printf("WYNIK: BLAD: serwer nie zakonczyl sie czysto po SIGTERM\n");
        return 1;
    }
    if (!memoryError.empty()) {
        std::printf("WYNIK: BLAD: %s\n", memoryError.c_str());
        return 1;
    }
    if (sideReport.failed > 0) {
        std::printf("WYNIK: BLAD (logowania z zaproszeniem: %llu nieudanych): %s\n",
                    static_cast<unsigned long long>(sideReport.failed), sideReport.firstError.c_str());
        return 1;
    }
    // Reached when nothing failed outright, so the packet counts alone decide.
    std::printf("WYNIK: %s\n", clean ? "OK" : "BLAD");
    return clean ? 0 : 1;
}
