/*
 * Builds ready-made ENet datagrams in fixed slots of one byte buffer and hands them to the kernel
 * in bulk. Index i ties slot i to its entry in the size, host and port lists, so the four grow
 * together in Add. Send leaves the batch as it is, so a tick runs Clear, then the Adds, then Send.
 */
#include "engine/net/TransformBatch.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "engine/net/Protocol.h"

namespace engine::net {

void TransformBatch::Clear() {
    // bytes_ keeps its size, so the slots are reused without allocating.
    sizes_.clear();
    hosts_.clear();
    ports_.clear();
}

bool TransformBatch::Add(ENetPeer& peer, uint8_t channel, const uint8_t* entries, size_t count) {
    if (peer.state != ENET_PEER_STATE_CONNECTED || channel >= peer.channelCount) return false;
    size_t payload = 2 + count * kTransformEntrySize;
    size_t headerSize = 2 + sizeof(ENetProtocolSendUnreliable);  // no sent time: nothing to acknowledge
    // Checked before the channel is touched: a refused Add uses up no sequence number. The slot
    // size also caps it, so the copies below stay within 1400 bytes.
    if (headerSize + payload > std::min<size_t>(peer.mtu, kSlot)) return false;

    size_t at = sizes_.size() * kSlot;
    if (bytes_.size() < at + kSlot) bytes_.resize(at + kSlot);
    uint8_t* d = bytes_.data() + at;

    // As enet_protocol_send_outgoing_commands writes the header of a datagram to this peer.
    uint16_t peerField = peer.outgoingPeerID;
    // The session sits above the 12-bit peer ID: peer 5 in session 1 gives 0x1005.
    if (peer.outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID)
        peerField |= uint16_t(peer.outgoingSessionID) << ENET_PROTOCOL_HEADER_SESSION_SHIFT;
    uint16_t netPeer = ENET_HOST_TO_NET_16(peerField);
    std::memcpy(d, &netPeer, 2);

    // As enet_peer_setup_outgoing_command numbers an unreliable packet on a channel.
    ENetChannel& ch = peer.channels[channel];
    ++ch.outgoingUnreliableSequenceNumber;
    ENetProtocolSendUnreliable command{};
    command.header.command = ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE;
    command.header.channelID = channel;
    command.header.reliableSequenceNumber = ENET_HOST_TO_NET_16(ch.outgoingReliableSequenceNumber);
    command.unreliableSequenceNumber = ENET_HOST_TO_NET_16(ch.outgoingUnreliableSequenceNumber);
    command.dataLength = ENET_HOST_TO_NET_16(uint16_t(payload));
    std::memcpy(d + 2, &command, sizeof command);

    uint8_t* p = d + headerSize;
    p[0] = uint8_t(MessageType::Transforms);
    p[1] = uint8_t(count);
    std::memcpy(p + 2, entries, count * kTransformEntrySize);

    sizes_.push_back(headerSize + payload);
    hosts_.push_back(peer.address.host);
    ports_.push_back(peer.address.port);
    // ENet does not see this send, so its byte count is kept up here.
    peer.outgoingDataTotal += uint32_t(headerSize + payload);
    return true;
}

bool TransformBatch::Send(int socket) {
    size_t n = sizes_.size();
    if (n == 0) return true;
    // Kept between ticks, so a tick allocates nothing once the room has been full.
    std::vector<sockaddr_in>& to = to_;
    std::vector<iovec>& iov = iov_;
    std::vector<mmsghdr>& msgs = msgs_;
    // Sized before the loop, because the headers keep pointers into to and iov that a later growth
    // would break.
    to.resize(n);
    iov.resize(n);
    msgs.resize(n);
    for (size_t i = 0; i < n; ++i) {
        to[i] = {};
        to[i].sin_family = AF_INET;
        to[i].sin_addr.s_addr = hosts_[i];
        // ENet keeps the port in host order, unlike the host address.
        to[i].sin_port = htons(ports_[i]);
        iov[i].iov_base = bytes_.data() + i * kSlot;
        iov[i].iov_len = sizes_[i];
        msgs[i] = {};
        msgs[i].msg_hdr.msg_name = &to[i];
        msgs[i].msg_hdr.msg_namelen = sizeof to[i];
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
    }
    size_t sent = 0;
    while (sent < n) {
        // One call takes at most 1024 messages and may send fewer, so 2500 go as 1024, 1024 and
        // 452 at best.
        int r = sendmmsg(socket, msgs.data() + sent, unsigned(std::min<size_t>(n - sent, 1024)), MSG_NOSIGNAL);
        if (r < 0) {
            if (errno == EINTR) continue;
            return !(errno == ENOSYS && sent == 0);
        }
        if (r == 0) break;
        sent += size_t(r);
    }
    return true;
}

}  // namespace engine::net
