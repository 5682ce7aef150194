package javax.microedition.media;

/** Receives the events of Players. */
public interface PlayerListener {
    String STARTED = "started";
    String STOPPED = "stopped";
    String STOPPED_AT_TIME = "stoppedAtTime";
    String END_OF_MEDIA = "endOfMedia";
    String DURATION_UPDATED = "durationUpdated";
    String DEVICE_UNAVAILABLE = "deviceUnavailable";
    String DEVICE_AVAILABLE = "deviceAvailable";
    String VOLUME_CHANGED = "volumeChanged";
    String SIZE_CHANGED = "sizeChanged";
    String ERROR = "error";
    String CLOSED = "closed";
    String RECORD_STARTED = "recordStarted";
    String RECORD_STOPPED = "recordStopped";
    String RECORD_ERROR = "recordError";
    String BUFFERING_STARTED = "bufferingStarted";
    String BUFFERING_STOPPED = "bufferingStopped";

    void playerUpdate(Player player, String event, Object eventData);
}
