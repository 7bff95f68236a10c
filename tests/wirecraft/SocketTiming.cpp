// The socket time-outs tick every 20 ms here instead of every 500 ms, so the
// time-out cases take a fraction of a second.
extern "C" void velmora_wirecraft_timing(int* sockTimerTickMs)
{
    *sockTimerTickMs = 20;
}
