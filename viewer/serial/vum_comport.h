#pragma once
// The viewer's own serial-port component: a termios port with an event thread that
// moves received bytes at once into the component's buffer (RxBuffer bytes; the
// kernel's terminal buffer holds only about 4 KB) and hands every comm event to the
// main thread synchronously (MainThreadHandOver). The sweep worker opens, writes, polls
// InQueCount, reads and closes the port from its own thread.
//
// Locking: the receive buffer and InQueCount are guarded by one lock, so a receive
// event's count, a read with its lowering of the count and a purge with its reset
// exclude each other; the count never exceeds the bytes in the buffer.
// Device loss (hang-up, EIO) ends the event thread and sets DeviceLost().
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "viewer/serial/main_thread_handover.h"

namespace viewer {

class TVumComPort;
class TVumCommThread;

class EVumComPort : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TParity { ptNone, ptOdd, ptEven, ptMark, ptSpace };
enum TStopBits { sbOne, sbOne_5, sbTwo };
enum TDtrControl { dtrDisable, dtrEnable, dtrHandshake };
enum TRtsControl { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };

// Comm event bits handed to HandleCommEvent.
inline constexpr uint32_t EV_RXCHAR = 0x0001;
inline constexpr uint32_t EV_TXEMPTY = 0x0004;

// Flow-control settings kept as the line-settings flag word.
class TFlowCtrl {
public:
    static constexpr uint32_t kInitialFlags = 0x1011;  // binary, DTR on, RTS on

    explicit TFlowCtrl(TVumComPort* port) : m_port(port) {}

    bool RxDsrSensivity() const { return m_flags & 0x40; }
    TDtrControl RxDtrControl() const { return TDtrControl((m_flags & 0x30) >> 4); }
    TRtsControl RxRtsControl() const { return TRtsControl((m_flags & 0x3000) >> 12); }
    bool TxContinueXoff() const { return m_flags & 0x80; }
    bool TxCtsFlow() const { return m_flags & 0x04; }
    bool TxDsrFlow() const { return m_flags & 0x08; }
    bool XonXoff() const { return (m_flags & 0x300) == 0x300; }

    void SetRxDsrSensivity(bool v) { setBits(0x40, v ? 0x40 : 0); }
    void SetRxDtrControl(TDtrControl v) { setBits(0x30, uint32_t(v) << 4); }
    void SetRxRtsControl(TRtsControl v) { setBits(0x3000, uint32_t(v) << 12); }
    void SetTxContinueXoff(bool v) { setBits(0x80, v ? 0x80 : 0); }
    void SetTxCtsFlow(bool v) { setBits(0x04, v ? 0x04 : 0); }
    void SetTxDsrFlow(bool v) { setBits(0x08, v ? 0x08 : 0); }
    void SetXonXoff(bool v) { setBits(0x300, v ? 0x300 : 0); }

    uint32_t Flags() const { return m_flags; }

private:
    void setBits(uint32_t mask, uint32_t value);
    TVumComPort* m_port;
    uint32_t m_flags = kInitialFlags;
};

// The device path of each port number n of "COMn" the program lists.
using PortPaths = std::map<int32_t, std::string>;

class TVumComPort {
public:
    using TNotifyEvent = std::function<void(TVumComPort* sender)>;

    explicit TVumComPort(MainThreadHandOver& handOver = MainThreadHandOver::global());
    ~TVumComPort();
    TVumComPort(const TVumComPort&) = delete;
    TVumComPort& operator=(const TVumComPort&) = delete;

    int32_t Baudrate() const { return m_baudrate; }
    void SetBaudrate(int32_t value);
    uint8_t ByteSize() const { return m_byteSize; }
    void SetByteSize(uint8_t value) { m_byteSize = value; }
    TFlowCtrl& FlowCtrl() { return m_flowCtrl; }
    const std::string& LineEnd() const { return m_lineEnd; }
    void SetLineEnd(const std::string& value) { m_lineEnd = value; }
    bool LineMode() const { return m_lineMode; }
    void SetLineMode(bool value);
    TParity Parity() const { return m_parity; }
    void SetParity(TParity value);
    int32_t Port() const { return m_port; }
    void SetPort(int32_t value) { m_port = value; }
    // Where each Port number leads; used at the next open. A number without a path
    // cannot be opened.
    void SetPortPaths(PortPaths paths) { m_portPaths = std::move(paths); }
    uint32_t RxBuffer() const { return m_rxBuffer; }
    void SetRxBuffer(uint32_t value);
    TStopBits StopBits() const { return m_stopBits; }
    void SetStopBits(TStopBits value);
    uint32_t TxBuffer() const { return m_txBuffer; }
    void SetTxBuffer(uint32_t value) { m_txBuffer = value; }
    std::string Version() const { return "1.08"; }
    void SetVersion(const std::string&) {}
    uint16_t XoffLim() const { return m_xoffLim; }
    uint16_t XonLim() const { return m_xonLim; }

    TNotifyEvent OnDataAvailable;   // main thread
    TNotifyEvent OnDataSent;        // main thread

    bool Active() const { return m_active; }
    // true opens (throws EVumComPort "Cannot open port '<path>'..."), false closes.
    void SetActive(bool value);

    uint32_t InQueCount();
    int32_t Read(void* buffer, int32_t n);
    int32_t Write(const void* buffer, int32_t n);   // throws "Port not open" when closed
    void WriteString(const std::string& text);
    void PurgeRx();
    void PurgeTx();

    // A write that makes no progress this long fails (5 s unless set); the device then
    // counts as lost.
    void SetStallLimit(std::chrono::milliseconds limit) { m_stallLimit = limit; }

    // True once the device hung up, failed or took no data for the stall limit.
    bool DeviceLost() const { return m_lost.load(); }
    std::string LostText() const;   // "Connection lost on port '<path>'"
    // Device path of the open port (or of the last attempt).
    const std::string& DevicePath() const { return m_path; }

    // Runs on the main thread for every comm event the event thread hands over.
    void HandleCommEvent(uint32_t mask);

private:
    friend class TFlowCtrl;
    friend class TVumCommThread;
    void Open();
    void Close();
    void applyLineSettings();
    void applyModemLines();
    void wakeEventThread();
    void announceRemaining();
    std::size_t lineLengthLocked() const;   // bytes up to and including the first line end

    MainThreadHandOver& m_handOver;
    int32_t m_baudrate = 9600;
    uint8_t m_byteSize = 8;
    TFlowCtrl m_flowCtrl{this};
    std::string m_lineEnd = "\r\n";
    std::atomic<bool> m_lineMode{false};
    TParity m_parity = ptNone;
    int32_t m_port = 0;
    PortPaths m_portPaths;
    uint32_t m_rxBuffer = 8192;
    TStopBits m_stopBits = sbOne;
    uint32_t m_txBuffer = 8192;
    uint16_t m_xoffLim = 6144;
    uint16_t m_xonLim = 4096;

    bool m_active = false;
    int m_fd = -1;
    std::string m_path;
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_txPending{false};
    TVumCommThread* m_thread = nullptr;

    std::mutex m_rxLock;                 // guards m_rx, m_inQueCount, m_rxCapacity
    std::vector<uint8_t> m_rx;           // received, not yet read
    std::size_t m_rxCapacity = 8192;
    uint32_t m_inQueCount = 0;
    std::mutex m_writeLock;
    std::chrono::milliseconds m_stallLimit{5000};
};

// The event thread of an open port: waits (poll) on the descriptor and on its stop event
// (an eventfd), moves received bytes into the port's buffer and hands each event over.
class TVumCommThread {
public:
    TVumCommThread(TVumComPort& port, int fd);
    ~TVumCommThread();   // stops and joins
    void Stop();
    void Wake();         // re-examine the buffer room / pending transmission
private:
    void Execute();
    TVumComPort& m_port;
    int m_fd;
    int m_stopEvent = -1;
    std::atomic<bool> m_terminated{false};
    std::thread m_thread;
};

}  // namespace viewer
