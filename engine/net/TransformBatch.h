#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>

typedef struct _ENetPeer ENetPeer;

namespace engine::net {

// One tick's transform datagrams for every peer, sent with one system call (sendmmsg) instead
// of one per peer: in a full room the system call is most of a datagram's cost. Each datagram
// is what ENet itself would send for an unreliable packet on that peer's channel (its header,
// one unreliable send command with the channel's next sequence number, our Transforms
// message), so the clients' ENet reads it as any other; the sequence numbers are the channel's
// own, shared with ENet's sends on it.
class TransformBatch {
public:
    void Clear();
    // Adds a datagram of `count` encoded transform entries for `peer`. False when the peer is
    // not connected or the datagram would not fit its MTU; the caller sends it through ENet then.
    bool Add(ENetPeer& peer, uint8_t channel, const uint8_t* entries, size_t count);
    // Sends what was added. False when the system cannot send batches at all (then nothing was
    // sent and the caller should use ENet from now on); a full socket buffer loses the rest of
    // the batch, as it would lose any unreliable datagram.
    bool Send(int socket);
    size_t Size() const { return sizes_.size(); }

private:
    static constexpr size_t kSlot = 1400;  // bytes kept per datagram, above ENet's default MTU
    std::vector<uint8_t> bytes_;
    std::vector<size_t> sizes_;
    std::vector<uint32_t> hosts_;  // network order, as ENet keeps them
    std::vector<uint16_t> ports_;
    std::vector<sockaddr_in> to_;
    std::vector<iovec> iov_;
    std::vector<mmsghdr> msgs_;
};

}  // namespace engine::net
