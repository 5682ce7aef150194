package com.mivo.media;

import java.util.Hashtable;
import java.util.Vector;

import javax.microedition.media.Control;
import javax.microedition.media.MediaException;
import javax.microedition.media.Player;
import javax.microedition.media.PlayerListener;
import javax.microedition.media.TimeBase;

import com.mivo.util.Log;

/**
 * The one class behind every Player the Manager hands out: the state machine, loop count, media
 * time, listeners, controls and metadata; every piece of media work is the peer's. Events go to
 * the listeners through the VM's PlayerEventQueue. Times at this interface are microseconds, the
 * peer's milliseconds.
 */
public class CoreBasicPlayer implements Player, PlayerListener, PlayerEventSink {
    static final String CONTROL_PACKAGE = "javax.microedition.media.control.";
    static final String[] CONTROL_NAMES = {"MetaDataControl", "MIDIControl", "PitchControl", "RateControl",
        "TempoControl", "StopTimeControl", "ToneControl", "FramePositioningControl", "VideoControl", "GUIControl",
        "VolumeControl", "RecordControl", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};
    static final int METADATA = 0;
    static final int MIDI = 1;
    static final int PITCH = 2;
    static final int RATE = 3;
    static final int TEMPO = 4;
    static final int STOP_TIME = 5;
    static final int TONE = 6;
    static final int VOLUME = 10;

    final NativePlayerPeer peer;
    int controlMask;
    Control[] controls;
    int state = Player.UNREALIZED;
    int loopCount = 1;
    int loopsPlayed;
    int level = -1;
    boolean muted;
    boolean atEnd;
    /** Ends of passes after which the peer went on by itself, not yet seen by playerUpdate (guarded by listeners). */
    int passesGoingOn;
    final Vector listeners = new Vector(5);
    Hashtable metadata;
    final SystemTimeBase timeBase = new SystemTimeBase();
    StopTimeThread stopTimer;

    public CoreBasicPlayer(String type, int code, int mask) {
        this(MediaManager.createPeer(type), mask);
    }

    /** A player over a given peer (tests drive the state machine through scripted peers). */
    public CoreBasicPlayer(NativePlayerPeer peer, int mask) {
        controlMask = mask;
        this.peer = peer;
        peer.setEventSink(this);
        listeners.addElement(this);
    }

    public NativePlayerPeer getPeer() {
        return peer;
    }

    // --- guards

    void check(boolean allowUnrealized) {
        if (state == Player.CLOSED) {
            throw new IllegalStateException("CLOSED");
        }
        if (state == Player.UNREALIZED && !allowUnrealized) {
            throw new IllegalStateException("UNREALIZED");
        }
    }

    void checkPrefetched() {
        if (state < Player.PREFETCHED) {
            throw new IllegalStateException("not PREFETCHED");
        }
    }

    // --- Player

    public synchronized void realize() throws MediaException {
        check(true);
        if (state != Player.UNREALIZED) {
            return;
        }
        try {
            realizeSteps();
        } catch (MediaLayerException e) {
            fail("cannot realize player", e);
        }
        state = Player.REALIZED;
    }

    /** Binds, parses and opens the peer, fetches metadata and widens the control mask. */
    void realizeSteps() throws MediaLayerException {
        peer.bindPlayer(this);
        peer.parseAll();
        peer.open();
        peer.fetchMetadata(this);
        controlMask |= peer.extraControls();
    }

    public synchronized void prefetch() throws MediaException {
        check(true);
        if (state == Player.UNREALIZED) {
            realize();
        }
        if (state != Player.REALIZED) {
            return;
        }
        try {
            peer.prefetch();
            if (level == -1) {
                level = peer.getLevel();
            }
            state = Player.PREFETCHED;
        } catch (MediaLayerException e) {
            post(PlayerListener.ERROR, "cannot prefetch player");
            throw convert(e);
        }
    }

    public synchronized void start() throws MediaException {
        check(true);
        if (state < Player.PREFETCHED) {
            prefetch();
        }
        if (state != Player.PREFETCHED) {
            return;
        }
        try {
            startInternal(true);
        } catch (MediaLayerException e) {
            fail("cannot start player", e);
        }
    }

    public synchronized void stop() throws MediaException {
        check(true);
        if (state != Player.STARTED) {
            return;
        }
        try {
            stopInternal(true);
        } catch (MediaLayerException e) {
            fail("cannot stop player", e);
        }
    }

    public synchronized void deallocate() {
        check(true);
        try {
            if (state == Player.STARTED) {
                stopInternal(true);
            }
            if (state == Player.PREFETCHED) {
                peer.deallocate();
                state = Player.REALIZED;
            }
        } catch (MediaLayerException e) {
            try {
                fail("cannot deallocate player", null);
            } catch (MediaException never) {
                // no failure object: nothing is thrown
            }
        }
    }

    public synchronized void close() {
        if (state == Player.CLOSED) {
            return;
        }
        try {
            release();
        } catch (MediaLayerException ignored) {
            // closed anyway
        }
        state = Player.CLOSED;
        post(PlayerListener.CLOSED, null);
    }

    public void setTimeBase(TimeBase tb) throws MediaException {
        check(false);
        if (state == Player.STARTED) {
            throw new IllegalStateException("STARTED");
        }
        if (tb == null || tb == timeBase) {
            return;
        }
        throw new MediaException("Setting of TimeBase not supported");
    }

    public TimeBase getTimeBase() {
        check(false);
        return timeBase;
    }

    public synchronized long setMediaTime(long t) throws MediaException {
        check(false);
        if (t < 0) {
            t = 0;
        }
        // A streamed WAV goes back to its start, as games replay an effect (stop, time 0,
        // start): any other time on a streamed type is refused.
        if (peer.isUnseekable() && (t > 0 || !peer.restartsStreamed())) {
            throw new MediaException("Cannot set time for this media type");
        }
        long d = getDuration();
        if (t > 0 && state >= Player.PREFETCHED && d < 0) {
            throw new MediaException("cannot set media time, duration not available");
        }
        if (state < Player.PREFETCHED && d < 0) {
            d = Integer.MAX_VALUE;
        }
        if (t > 0 && t > d) {
            t = d;
        }
        try {
            return setMediaTimeInternal(t);
        } catch (MediaLayerException e) {
            fail("cannot set media time", e);
            return -1;
        }
    }

    long setMediaTimeInternal(long t) throws MediaLayerException {
        atEnd = false;
        long ms = t / 1000;
        int r = peer.setMediaTime(ms > Integer.MAX_VALUE ? Integer.MAX_VALUE : (int) ms);
        return r < 0 ? -1 : r * 1000L;
    }

    public long getMediaTime() {
        check(true);
        try {
            int ms = peer.getMediaTime();
            return ms < 0 ? Player.TIME_UNKNOWN : ms * 1000L;
        } catch (MediaLayerException e) {
            return Player.TIME_UNKNOWN;
        }
    }

    public int getState() {
        return state;
    }

    public long getDuration() {
        check(true);
        try {
            int ms = peer.getDuration();
            return ms < 0 ? Player.TIME_UNKNOWN : ms * 1000L;
        } catch (MediaLayerException e) {
            return Player.TIME_UNKNOWN;
        }
    }

    public String getContentType() {
        check(false);
        return peer.getContentType();
    }

    public synchronized void setLoopCount(int n) {
        check(true);
        if (state == Player.STARTED) {
            throw new IllegalStateException("STARTED");
        }
        if (n == 0 || n < -1) {
            throw new IllegalArgumentException("invalid loop count (" + n + ")");
        }
        loopCount = n;
        loopsPlayed = 0;
    }

    public void addPlayerListener(PlayerListener l) {
        check(true);
        if (l != null) {
            listeners.addElement(l);
        }
    }

    public void removePlayerListener(PlayerListener l) {
        check(true);
        if (l != null) {
            listeners.removeElement(l);
        }
    }

    void addListenerInternal(PlayerListener l) {
        listeners.addElement(l);
    }

    void removeListenerInternal(PlayerListener l) {
        listeners.removeElement(l);
    }

    public Control getControl(String name) {
        check(false);
        if (name == null) {
            throw new IllegalArgumentException("invalid null control name");
        }
        if (name.indexOf('.') < 0) {
            name = CONTROL_PACKAGE + name;
        }
        return lookupControl(name);
    }

    public Control[] getControls() {
        check(false);
        Vector found = new Vector();
        for (int i = 0; i < CONTROL_NAMES.length; i++) {
            if ((controlMask & (1 << i)) != 0) {
                Control c = lookupControl(CONTROL_NAMES[i]);
                if (c != null && !found.contains(c)) {
                    found.addElement(c);
                }
            }
        }
        Control[] all = new Control[found.size()];
        found.copyInto(all);
        return all;
    }

    synchronized Control lookupControl(String name) {
        if (controlMask == 0) {
            return null;
        }
        if (name.startsWith(CONTROL_PACKAGE)) {
            name = name.substring(CONTROL_PACKAGE.length());
        }
        int index = -1;
        for (int i = 0; i < CONTROL_NAMES.length; i++) {
            if (CONTROL_NAMES[i].equals(name)) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            return null;
        }
        if (controls == null) {
            controls = new Control[CONTROL_NAMES.length];
        }
        if (controls[index] == null && (controlMask & (1 << index)) != 0) {
            controls[index] = makeControl(index);
        }
        return (controlMask & (1 << index)) != 0 ? controls[index] : null;
    }

    private Control makeControl(int index) {
        switch (index) {
            case METADATA:
                return new MetaDataControlImpl(this);
            case MIDI:
            case PITCH:
            case TEMPO:
                return peer instanceof MidiPlayerPeer ? new MidiControlImpl(this, (MidiPlayerPeer) peer) : null;
            case RATE:
                return peer instanceof MidiRateBase ? new RateControlImpl(this, (MidiRateBase) peer) : null;
            case STOP_TIME:
                return new StopTimeControlImpl(this);
            case TONE:
                return new ToneControlImpl(this);
            case VOLUME:
                return new VolumeControlImpl(this);
            default:
                return null;
        }
    }

    // --- metadata

    public synchronized void putMetadata(String key, String value) {
        if (metadata == null) {
            metadata = new Hashtable(4);
        }
        metadata.put(key, value);
    }

    public void putMetadata(MetaDataEntry e) {
        putMetadata(e.playerKey(), e.value);
    }

    synchronized Hashtable metadataTable() {
        return metadata;
    }

    // --- internals

    void startInternal(boolean sendEvents) throws MediaLayerException {
        if (!peer.hasSource()) {
            if (sendEvents) {
                post(PlayerListener.STARTED, new Long(0));
                atEnd = true;
                post(PlayerListener.END_OF_MEDIA, new Long(0));
            }
            return;
        }
        // A streamed WAV rewinds at its start anyway; its clock must count from 0 again too.
        if (atEnd && (!peer.isUnseekable() || peer.restartsStreamed())) {
            setMediaTimeInternal(0);
        }
        long t = getMediaTime();
        peer.repeatNatively(loopCount == -1 ? -1 : Math.max(0, loopCount - loopsPlayed - 1));
        synchronized (listeners) {
            peer.start();
            state = Player.STARTED;
            if (sendEvents) {
                post(PlayerListener.STARTED, new Long(t));
            }
        }
    }

    void stopInternal(boolean sendEvent) throws MediaLayerException {
        peer.pause();
        state = Player.PREFETCHED;
        long t = getMediaTime();
        if (sendEvent) {
            post(PlayerListener.STOPPED, new Long(t));
        }
    }

    void release() throws MediaLayerException {
        listeners.removeElement(this);
        try {
            peer.stop();
            peer.release();
            peer.close();
        } finally {
            peer.dropSource();
        }
    }

    void fail(String message, MediaLayerException failure) throws MediaException {
        try {
            release();
        } catch (MediaLayerException ignored) {
            // closing anyway
        }
        state = Player.CLOSED;
        post(PlayerListener.ERROR, message);
        if (failure != null) {
            throw convert(failure);
        }
    }

    static MediaException convert(MediaLayerException e) {
        if (e.security) {
            throw new SecurityException(e.getMessage());
        }
        return new MediaException(e.getMessage());
    }

    void post(String event, Object data) {
        PlayerEventQueue q = PlayerEventQueue.getInstance();
        synchronized (listeners) {
            for (int i = 0; i < listeners.size(); i++) {
                q.enqueue(new PlayerEvent(this, (PlayerListener) listeners.elementAt(i), event, data));
            }
        }
    }

    // --- events of the peer

    public void onEvent(Object source, int code, Object argument) {
        switch (code) {
            case 0:
                post(PlayerListener.ERROR, "Device error in " + peer);
                break;
            case 3:
                atEnd = true;
                post(PlayerListener.END_OF_MEDIA, new Long(getMediaTimeQuiet()));
                break;
            case 12:
                // The peer went on with its next pass by itself: this one ended at its length.
                Long end = new Long(getDurationQuiet());
                synchronized (listeners) {
                    passesGoingOn++;
                    post(PlayerListener.END_OF_MEDIA, end);
                }
                break;
            case 4:
                post(PlayerListener.DEVICE_UNAVAILABLE, peer.toString());
                break;
            case 5:
                post(PlayerListener.DEVICE_AVAILABLE, peer.toString());
                break;
            case 9:
                post(PlayerListener.VOLUME_CHANGED, controls == null ? null : controls[VOLUME]);
                break;
            case 10:
                post(PlayerListener.RECORD_ERROR, this);
                break;
            case 11:
                if (argument instanceof Object[] && ((Object[]) argument).length == 2
                        && ((Object[]) argument)[0] instanceof String) {
                    Object[] pair = (Object[]) argument;
                    post((String) pair[0], pair[1]);
                }
                break;
            default:
                break;
        }
    }

    private long getDurationQuiet() {
        try {
            int ms = peer.getDuration();
            return ms < 0 ? Player.TIME_UNKNOWN : ms * 1000L;
        } catch (MediaLayerException e) {
            return Player.TIME_UNKNOWN;
        }
    }

    private long getMediaTimeQuiet() {
        if (state == Player.CLOSED) {
            return Player.TIME_UNKNOWN;
        }
        try {
            int ms = peer.getMediaTime();
            return ms < 0 ? Player.TIME_UNKNOWN : ms * 1000L;
        } catch (MediaLayerException e) {
            return Player.TIME_UNKNOWN;
        }
    }

    /** The player's own listener: end of media and looping. */
    public synchronized void playerUpdate(Player p, String event, Object data) {
        if (event != PlayerListener.END_OF_MEDIA || state == Player.CLOSED) {
            return;
        }
        try {
            peer.fetchMetadata(this);
        } catch (MediaLayerException ignored) {
            // metadata is optional
        }
        loopsPlayed++;
        boolean goingOn;
        synchronized (listeners) {
            goingOn = passesGoingOn > 0;
            if (goingOn) {
                passesGoingOn--;
            }
        }
        if (goingOn) {
            // The next pass already plays: the player stays STARTED and says so.
            if (state == Player.STARTED) {
                post(PlayerListener.STARTED, new Long(0));
            }
            return;
        }
        boolean passesLeft = loopsPlayed < loopCount || loopCount == -1;
        if (!passesLeft) {
            // The loop count is reached: the next start plays every pass of it again (a stop
            // before this point keeps the passes played, and start resumes the rest).
            loopsPlayed = 0;
        }
        if (state != Player.STARTED) {
            return;
        }
        try {
            stopInternal(false);
        } catch (MediaLayerException ignored) {
            // the player is stopped either way
        }
        if (passesLeft) {
            // Each step on its own: a source that cannot move back still restarts from its start.
            try {
                setMediaTimeInternal(0);
            } catch (MediaLayerException ignored) {
                // the restart rewinds
            }
            try {
                startInternal(true);
            } catch (MediaLayerException ignored) {
                // stays stopped
            }
        }
    }

    void stopTimeActioned() {
        long m = getMediaTime();
        long t0 = System.currentTimeMillis();
        if (stopTimer != null) {
            stopTimer.dispose();
        }
        stopTimer = null;
        synchronized (this) {
            check(true);
            if (state == Player.STARTED) {
                try {
                    stopInternal(false);
                } catch (MediaLayerException e) {
                    try {
                        fail("cannot stop player", e);
                    } catch (MediaException ignored) {
                        // reported through "error"
                    }
                }
            }
        }
        long dS = System.currentTimeMillis() - t0;
        long dM = getMediaTime() - m;
        // A stop that took a second, or a second of media, is the developer's news, never a
        // line on the MIDlet's console (a loaded machine takes that long).
        if (dS >= 1000 || dM >= 1000000) {
            Log.line("media: the stop at the stop time took " + dS + " ms and " + dM / 1000 + " ms of media");
        }
        post(PlayerListener.STOPPED_AT_TIME, new Long(m + dM));
    }
}
