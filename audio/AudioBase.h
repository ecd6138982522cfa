#pragma once

// Constructs the source ID allocator before any static sound object and destroys it after.
#include "model/IDAdmin.h"

#include <cstdint>
#include <string>
#include <vector>

class zq_Model;
struct OggVorbis_File;

// How the process-wide audio device is opened and closed. open answers false when no device
// could be opened, with the reason in `failure`; close writes its failures to standard error.
struct zq_AudioDevice {
    bool (*open)(std::string& failure);
    void (*close)();
};

// The common base of the sound players. Each playing object holds one OpenAL source and keeps
// a queue of buffers on it filled from the frame loop; there is no audio thread. The first
// object opens the process-wide device, and the device closes again when an object is
// destroyed while no object holds a source. The listener follows a model of the scene.
class zq_AudioBase {
public:
    // Opens the device unless it is ready already.
    zq_AudioBase();
    // Closes the device when no object holds a source any more.
    virtual ~zq_AudioBase();
    zq_AudioBase(const zq_AudioBase&) = delete;
    zq_AudioBase& operator=(const zq_AudioBase&) = delete;

    // Loads or prepares a file; '\' in the path counts as '/'. Releases the source of an
    // earlier opening first. False when the file cannot be played.
    virtual bool open(const char* path) = 0;
    // Creates the source and queues the first buffers unless that has been done already.
    // False when no source can be had.
    virtual bool start() = 0;
    // Starts or resumes playing and refills the queue; call it once a frame while the sound is
    // on. False, without restarting, once a non-looping sound has played to its end; a looping
    // one starts again from its loop start instead.
    virtual bool play() = 0;
    // The playing position in seconds, ahead of what is heard by up to the queued length;
    // -1 while no source is ready.
    virtual double currentTime() const = 0;
    // Continues from the given time (creating the source if needed); the next play starts it.
    virtual void seek(double seconds) = 0;
    // Stops the source and drops its queue; a later play goes on after what had been queued.
    virtual void stop() = 0;
    // Stops and releases the source with its buffers.
    virtual void end() = 0;

    // Opens the device unless it is ready; false when it cannot be opened (a later call tries
    // again). The reason is written to standard error by the first failure after start-up or
    // after the device was last open, so that a machine without a device hears about it once.
    static bool initAudio();
    static bool isAudioReady();
    // Chooses how later initialisations open the device and shut-downs close it; until then
    // ALUT opens the system's default device. Change it only while the device is closed.
    static void setDevice(const zq_AudioDevice& device);
    // ALUT's way: alutInit and alutExit, failures in ALUT's words.
    static zq_AudioDevice alutDevice();

    // A looping sound restarts from its loop start (0 s) when it reaches the end.
    void setLoopMode(bool on) { loop = on; }
    bool getLoopMode() const { return loop; }
    // Pauses a playing source; the next play resumes from there. Does nothing otherwise.
    void pause();
    // Whether the object holds a source (from its first start, play or seek until end).
    bool hasSource() const { return sourceId != -1; }
    // The OpenAL source name while the object holds a source.
    std::uint32_t getSource() const { return source; }
    // The OpenAL sample format and rate of the data.
    std::int32_t getFormat() const { return format; }
    std::int32_t getFrequency() const { return frequency; }

    // Nothing for times that are not positive and finite.
    static void sleep(double seconds);
    // The listener hears from the model's global position and orientation from now on; the
    // model must outlive its use here (or be replaced or cleared first).
    static void setListenerModel(const zq_Model& model);
    static void clearListenerModel();
    // Places the OpenAL listener at the listener model; without one, leaves it untouched.
    static void updateListener();

protected:
    // Takes a source ID and creates a listener-relative source with the object's gain,
    // opening the device again if an earlier shut-down closed it. False, creating nothing, when
    // no ID can be had (the ID allocator reports it).
    bool createSource();
    // Stops the source, deletes it with its buffers and returns its ID. Nothing without one.
    void deleteSource();
    void releaseSourceId();
    // Stops the source and drops every queued buffer; the source is then in its initial state.
    void unqueueAll();
    // Fills a buffer with the bytes in `format` at `frequency` and queues it. False, queueing
    // nothing, when the list of the source's buffers cannot grow for want of memory.
    bool queueBuffer(const void* bytes, std::int32_t size);
    // Takes the buffers OpenAL has played out off the queue for reuse.
    void unqueueProcessed();
    std::int32_t queuedBuffers() const;
    std::int32_t sourceState() const;
    // Plays the source from where it is and gives it a moment to start.
    void startSource();
    // Seconds the source has played since the start of its queue.
    double sourceOffset() const;
    // 16-bit mono for one channel, else 16-bit stereo; the stream's rate.
    void takeOggFormat(OggVorbis_File& file);
    // The path with '\' separators turned into '/'; false when it does not fit in memory.
    static bool nativePath(const char* path, std::string& native);

    std::int32_t sourceId = -1;
    std::uint32_t source = 99999;
    std::uint32_t queueSize = 64;
    std::int32_t format;
    std::int32_t frequency = 0;
    double gain = 1.0;
    bool loop = false;
    double loopStart = 0.0;

private:
    std::vector<std::uint32_t> buffers;     // every buffer name generated for the source
    std::vector<std::uint32_t> freeBuffers; // those not queued
};
