#pragma once

// Holds every image reader of the program to an allocation limit while it lives, and puts back the
// limit it found. The limit is one setting for the whole program, read by readers on any thread: a
// limit that is already as low or lower is left alone, so that code running on a worker under a
// limit its owner set from the main thread never writes the setting while another thread reads it.
class ImageAllocationLimit {
public:
    explicit ImageAllocationLimit(int megabytes);
    ~ImageAllocationLimit();
    ImageAllocationLimit(const ImageAllocationLimit&) = delete;
    ImageAllocationLimit& operator=(const ImageAllocationLimit&) = delete;

private:
    int m_before = 0;
    bool m_changed = false;
};
