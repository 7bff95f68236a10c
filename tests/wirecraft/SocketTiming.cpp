// The socket time-outs tick every 20 ms here instead of every 500 ms, and a
// second of the media senders' send time-out lasts a millisecond, so the
// time-out cases take a fraction of a second.
extern "C" void velmora_wirecraft_timing(int* sockTimerTickMs, long long* sendTimeoutUnitUs)
{
    *sockTimerTickMs = 20;
    *sendTimeoutUnitUs = 1000;
}
