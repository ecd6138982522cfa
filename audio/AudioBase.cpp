#include "audio/AudioBase.h"

#include "audio/internal/ALCheck.h"
#include "audio/internal/OggFile.h"
#include "model/Model.h"

#include <AL/al.h>
#include <AL/alut.h>

#include <cmath>
#include <cstdio>
#include <new>

namespace {

bool alutOpen(std::string& failure) {
    if (alutInit(nullptr, nullptr) == AL_TRUE)
        return true;
    failure = alutGetErrorString(alutGetError());
    return false;
}

void alutClose() {
    if (alutExit() != AL_TRUE)
        std::fprintf(stderr, "%s\n", alutGetErrorString(alutGetError()));
}

// Constant-initialised: static sound objects may use them before any dynamic initialisation.
bool audioReady = false;
const zq_Model* listenerModel = nullptr;
zq_AudioDevice device{alutOpen, alutClose};
// Every sound object tries the device again; a machine without one hears about it once.
bool failureWritten = false;

} // namespace

zq_AudioBase::zq_AudioBase() : format(AL_FORMAT_STEREO16) {
    if (!audioReady)
        initAudio();
}

zq_AudioBase::~zq_AudioBase() {
    if (sourceId != -1)
        releaseSourceId();
    if (zq_AudioSourceIDAdmin().getUsedNum() == 0 && audioReady) {
        device.close();
        audioReady = false;
    }
}

bool zq_AudioBase::initAudio() {
    if (audioReady)
        return true;
    std::string failure;
    audioReady = device.open(failure);
    if (audioReady) {
        failureWritten = false;
    } else if (!failureWritten) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        failureWritten = true;
    }
    return audioReady;
}

bool zq_AudioBase::isAudioReady() {
    return audioReady;
}

void zq_AudioBase::setDevice(const zq_AudioDevice& newDevice) {
    device = newDevice;
}

zq_AudioDevice zq_AudioBase::alutDevice() {
    return {alutOpen, alutClose};
}

void zq_AudioBase::pause() {
    if (sourceId != -1 && sourceState() == AL_PLAYING)
        alCheck(alSourcePause(source));
}

void zq_AudioBase::sleep(double seconds) {
    // ALUT turns the time into whole seconds, which NaN or infinity would overflow.
    if (std::isfinite(seconds) && seconds > 0.0)
        alutSleep(static_cast<ALfloat>(seconds));
}

void zq_AudioBase::setListenerModel(const zq_Model& model) {
    listenerModel = &model;
}

void zq_AudioBase::clearListenerModel() {
    listenerModel = nullptr;
}

void zq_AudioBase::updateListener() {
    if (listenerModel == nullptr)
        return;
    const zq_Vector position = listenerModel->getInhPosition();
    const zq_Vector sight = listenerModel->getInhVec();
    const zq_Vector up = listenerModel->getInhUpvec();
    const ALfloat orientation[6] = {static_cast<ALfloat>(sight.x), static_cast<ALfloat>(sight.y),
                                    static_cast<ALfloat>(sight.z), static_cast<ALfloat>(up.x),
                                    static_cast<ALfloat>(up.y),    static_cast<ALfloat>(up.z)};
    alCheck(alListener3f(AL_POSITION, static_cast<ALfloat>(position.x),
                         static_cast<ALfloat>(position.y), static_cast<ALfloat>(position.z)));
    alCheck(alListenerfv(AL_ORIENTATION, orientation));
}

bool zq_AudioBase::createSource() {
    if (sourceId != -1)
        return true;
    if (!audioReady)
        initAudio();
    // An object without an ID would own a source that nothing ever deletes.
    const std::int32_t id = zq_AudioSourceIDAdmin().getNewID();
    if (!zq_AudioSourceIDAdmin().existID(id))
        return false;
    sourceId = id;
    ALuint name = 0;
    alCheck(alGenSources(1, &name));
    source = name;
    alCheck(alSourcef(source, AL_GAIN, static_cast<ALfloat>(gain)));
    alCheck(alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE));
    return true;
}

void zq_AudioBase::deleteSource() {
    if (sourceId == -1)
        return;
    unqueueAll();
    ALuint name = source;
    alCheck(alDeleteSources(1, &name));
    if (!buffers.empty())
        alCheck(alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data()));
    buffers.clear();
    freeBuffers.clear();
    source = 99999;
    releaseSourceId();
}

void zq_AudioBase::releaseSourceId() {
    zq_AudioSourceIDAdmin().eraseID(sourceId);
    sourceId = -1;
}

void zq_AudioBase::unqueueAll() {
    if (sourceId == -1)
        return;
    // Rewinding, unlike stopping, also leaves a source that never played without pending
    // buffers once its queue is detached, and a later play is not mistaken for the end.
    alCheck(alSourceRewind(source));
    alCheck(alSourcei(source, AL_BUFFER, 0));
    freeBuffers = buffers;
}

bool zq_AudioBase::queueBuffer(const void* bytes, std::int32_t size) {
    ALuint name = 0;
    if (freeBuffers.empty()) {
        // Room for the new name in both lists first: then neither this nor moving names
        // between them later can fail, and no buffer is generated that could not be kept.
        try {
            buffers.reserve(buffers.size() + 1);
            freeBuffers.reserve(buffers.size() + 1);
        } catch (const std::bad_alloc&) {
            return false;
        }
        alCheck(alGenBuffers(1, &name));
        buffers.push_back(name);
    } else {
        name = freeBuffers.back();
        freeBuffers.pop_back();
    }
    alCheck(alBufferData(name, format, bytes, size, frequency));
    alCheck(alSourceQueueBuffers(source, 1, &name));
    return true;
}

void zq_AudioBase::unqueueProcessed() {
    ALint processed = 0;
    alCheck(alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed));
    for (; processed > 0; --processed) {
        ALuint name = 0;
        alCheck(alSourceUnqueueBuffers(source, 1, &name));
        freeBuffers.push_back(name);
    }
}

std::int32_t zq_AudioBase::queuedBuffers() const {
    // Counted here rather than asked of OpenAL, which without a device answers nothing.
    return static_cast<std::int32_t>(buffers.size() - freeBuffers.size());
}

std::int32_t zq_AudioBase::sourceState() const {
    ALint state = AL_STOPPED;
    alCheck(alGetSourcei(source, AL_SOURCE_STATE, &state));
    return state;
}

void zq_AudioBase::startSource() {
    alCheck(alSourcePlay(source));
    sleep(0.001);
}

double zq_AudioBase::sourceOffset() const {
    ALfloat offset = 0.0f;
    alCheck(alGetSourcef(source, AL_SEC_OFFSET, &offset));
    return offset;
}

void zq_AudioBase::takeOggFormat(OggVorbis_File& file) {
    const vorbis_info* info = ov_info(&file, -1);
    if (info == nullptr)
        return;
    format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    frequency = static_cast<std::int32_t>(info->rate);
}

bool zq_AudioBase::nativePath(const char* path, std::string& native) {
    try {
        native = path != nullptr ? path : "";
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return true;
}
