#pragma once

// A streaming channel of the VPN service, by its id.
class TunnelChannel {
public:
    TunnelChannel() = default;
    explicit TunnelChannel(int id)
        : channelId(id) {}

    int channelId = 0;
};
