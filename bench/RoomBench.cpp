// The room server under a full room: 64 ENet clients on 127.0.0.1, each moving one object
// 15 times a second. Goals, reported together by one run: the server under 50 ms of CPU per
// second of traffic (5% of a core), and a transform update delivered end to end with p99
// under 5 ms (goals_met is 1 when both hold).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/EnetRoomClient.h"
#include "engine/net/RoomServer.h"

namespace {

using namespace engine::net;
using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k];
}

// The server in a process of its own, as vrpark-room runs, so that its CPU clock counts only
// its own work and its system calls do not share a file table with 64 busy clients.
class ServerProcess {
public:
    explicit ServerProcess(RoomServerOptions options = {}) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            RoomServer server(std::move(options));
            uint16_t port = server.Start("127.0.0.1", 0) ? server.Port() : 0;
            if (write(fds[1], &port, sizeof port) != sizeof port || port == 0) _exit(1);
            close(fds[1]);
            // Ends when the bench kills it.
            for (;;) server.Service(50);
        }
        close(fds[1]);
        if (pid_ > 0 && read(fds[0], &port_, sizeof port_) != sizeof port_) port_ = 0;
        close(fds[0]);
    }
    ~ServerProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    bool Ok() const { return pid_ > 0 && port_ != 0; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    clockid_t CpuClock() {
        clockid_t id{};
        clock_getcpuclockid(pid_, &id);
        return id;
    }

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

// Position x carries the update's sequence number and y the sender, so a receiver can look
// up when it was sent.
struct Mover : RoomListener {
    EnetRoomClient client;
    NetId object = kNoObject;
    int index = 0;
    int seq = 0;
    const std::vector<std::vector<Clock::time_point>>* sentAt = nullptr;
    std::vector<double>* latenciesMs = nullptr;
    long received = 0;

    void OnTransform(NetId, NetVec3 p, NetQuat) override {
        int from = int(p.y), s = int(p.x);
        if (!sentAt || from < 0 || size_t(from) >= sentAt->size() || s < 0 || size_t(s) >= (*sentAt)[from].size())
            return;
        ++received;
        latenciesMs->push_back(std::chrono::duration<double, std::milli>(Clock::now() - (*sentAt)[from][s]).count());
    }
};

bool JoinAll(std::vector<std::unique_ptr<Mover>>& movers, const std::string& address) {
    for (auto& m : movers) {
        m->client.SetListener(m.get());
        m->client.Connect(address, "Park", "mover" + std::to_string(m->index));
    }
    auto deadline = Clock::now() + std::chrono::seconds(10);
    size_t players = movers.size();
    while (Clock::now() < deadline) {
        bool all = true;
        for (auto& m : movers) {
            m->client.Poll();
            if (m->client.State() == ClientState::Joined && m->object == kNoObject)
                m->object = m->client.CreateObject("Ball", {}, {});
            all = all && m->client.State() == ClientState::Joined && m->client.Objects().size() == players;
        }
        if (all) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Argument: the number of movers in the room (64 is the goal's full room).
void BM_RoomOfMovers15Hz(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const int kClients = int(state.range(0));
    constexpr double kRate = 15;
    const double seconds = 3;
    RoomServerOptions o;
    o.maxPeersPerAddress = size_t(kClients);  // every mover comes from 127.0.0.1
    ServerProcess server(o);
    if (!server.Ok()) {
        state.SkipWithError("server did not start");
        return;
    }
    std::vector<std::unique_ptr<Mover>> movers;
    for (int i = 0; i < kClients; ++i) {
        movers.push_back(std::make_unique<Mover>());
        movers.back()->index = i;
    }
    if (!JoinAll(movers, server.Address())) {
        state.SkipWithError("clients did not all join");
        return;
    }
    int updatesEach = int(seconds * kRate) + 2;
    std::vector<std::vector<Clock::time_point>> sentAt(kClients, std::vector<Clock::time_point>(updatesEach));
    std::vector<double> latencies;
    latencies.reserve(size_t(kClients * (kClients - 1) * updatesEach));
    for (auto& m : movers) {
        m->sentAt = &sentAt;
        m->latenciesMs = &latencies;
    }

    for (auto _ : state) {
        clockid_t cpu = server.CpuClock();
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kRate));
        Clock::time_point start = Clock::now();
        double cpuStart = ThreadCpuSeconds(cpu);
        // Senders spread over the period, as real clients would be.
        std::vector<Clock::time_point> due(kClients);
        for (int i = 0; i < kClients; ++i) due[i] = start + period * i / kClients;
        Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (Clock::now() < end) {
            for (auto& m : movers) {
                Clock::time_point now = Clock::now();
                if (now >= due[m->index] && m->seq < updatesEach) {
                    sentAt[m->index][m->seq] = now;
                    m->client.SendTransform(m->object, {float(m->seq), float(m->index), 0}, {});
                    ++m->seq;
                    due[m->index] += period;
                }
                m->client.Poll();
            }
        }
        double cpuSeconds = ThreadCpuSeconds(cpu) - cpuStart;
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        // Let the last updates land before counting.
        auto drain = Clock::now() + std::chrono::milliseconds(100);
        while (Clock::now() < drain)
            for (auto& m : movers) m->client.Poll();

        long sent = 0, received = 0;
        for (auto& m : movers) {
            sent += m->seq;
            received += m->received;
        }
        state.counters["server_cpu_ms_per_s"] = cpuSeconds * 1000 / wall;
        state.counters["p50_latency_ms"] = Percentile(latencies, 0.50);
        state.counters["p99_latency_ms"] = Percentile(latencies, 0.99);
        state.counters["delivered_pct"] = 100.0 * double(received) / double(std::max<long>(1, sent * (kClients - 1)));
        state.counters["updates_in_per_s"] = double(sent) / wall;
        double p99 = state.counters["p99_latency_ms"];
        state.counters["goals_met"] = p99 < 5 && cpuSeconds * 1000 / wall < 50 ? 1 : 0;
    }
}
BENCHMARK(BM_RoomOfMovers15Hz)->Arg(64)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One update from A to B in an otherwise quiet room, timed one at a time, 400 a second
// (faster than any real mover, slower than the server's least batching interval).
void BM_TransformLatencyTwoClients(benchmark::State& state) {
    engine::Log::SetConsole(false);
    ServerProcess server;
    if (!server.Ok()) {
        state.SkipWithError("server did not start");
        return;
    }
    std::vector<std::unique_ptr<Mover>> movers;
    for (int i = 0; i < 2; ++i) {
        movers.push_back(std::make_unique<Mover>());
        movers.back()->index = i;
    }
    if (!JoinAll(movers, server.Address())) {
        state.SkipWithError("clients did not join");
        return;
    }
    Mover& a = *movers[0];
    Mover& b = *movers[1];
    std::vector<std::vector<Clock::time_point>> sentAt(1, std::vector<Clock::time_point>(1));
    std::vector<double> latencies;
    b.sentAt = &sentAt;
    b.latenciesMs = &latencies;
    long lost = 0;
    Clock::time_point next = Clock::now();
    for (auto _ : state) {
        std::this_thread::sleep_until(next);
        next = Clock::now() + std::chrono::microseconds(2500);
        long before = b.received;
        sentAt[0][0] = Clock::now();
        a.client.SendTransform(a.object, {0, 0, 0}, {});
        a.client.Poll();
        auto give_up = Clock::now() + std::chrono::milliseconds(100);
        while (b.received == before && Clock::now() < give_up) {
            b.client.Poll();
            a.client.Poll();
        }
        lost += b.received == before;
    }
    state.counters["p50_latency_ms"] = Percentile(latencies, 0.50);
    state.counters["p99_latency_ms"] = Percentile(latencies, 0.99);
    state.counters["lost"] = double(lost);
}
BENCHMARK(BM_TransformLatencyTwoClients)->Iterations(1200)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
