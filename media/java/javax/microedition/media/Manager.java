package javax.microedition.media;

import java.io.IOException;
import java.io.InputStream;

import javax.microedition.io.Connector;
import javax.microedition.io.ContentConnection;
import javax.microedition.io.HttpConnection;
import javax.microedition.io.InputConnection;
import javax.microedition.media.protocol.DataSource;

import com.mivo.media.CoreBasicPlayer;
import com.mivo.media.MediaLayerException;
import com.mivo.media.MediaManager;
import com.mivo.media.MediaSource;
import com.mivo.media.MultiStreamSource;
import com.mivo.media.NativePlayerPeer;
import com.mivo.media.SystemTimeBase;
import com.mivo.media.ToneSequence;

/** The MIDlet's way to media: players from locators and streams, supported types, tones. */
public final class Manager {
    public static final String TONE_DEVICE_LOCATOR = "device://tone";
    public static final String MIDI_DEVICE_LOCATOR = "device://midi";

    static final String[] PLAYABLE_TYPES = {"audio/x-tone-seq", "audio/midi", "audio/x-midi", "audio/sp-midi",
        "audio/x-wav"};
    static final String[] DEVICE_PROTOCOLS = {"http", "https", "file", "device"};
    static final String[] FILE_PROTOCOLS = {"http", "https", "file"};

    private static final TimeBase SYSTEM_TIME_BASE = new SystemTimeBase();

    private Manager() {
    }

    public static String[] getSupportedContentTypes(String protocol) {
        int n = 0;
        String[] all = new String[PLAYABLE_TYPES.length];
        for (int i = 0; i < PLAYABLE_TYPES.length; i++) {
            if (protocol == null || contains(getSupportedProtocols(PLAYABLE_TYPES[i]), protocol)) {
                all[n++] = PLAYABLE_TYPES[i];
            }
        }
        String[] result = new String[n];
        System.arraycopy(all, 0, result, 0, n);
        return result;
    }

    private static boolean contains(String[] list, String s) {
        for (int i = 0; i < list.length; i++) {
            if (list[i].equals(s)) {
                return true;
            }
        }
        return false;
    }

    public static String[] getSupportedProtocols(String type) {
        if (type == null || type.equals("audio/x-tone-seq") || type.equals("audio/midi")) {
            return copy(DEVICE_PROTOCOLS);
        }
        if (MediaManager.isPlayable(MediaManager.typeCode(type))) {
            return copy(FILE_PROTOCOLS);
        }
        return new String[0];
    }

    private static String[] copy(String[] a) {
        String[] c = new String[a.length];
        System.arraycopy(a, 0, c, 0, a.length);
        return c;
    }

    public static TimeBase getSystemTimeBase() {
        return SYSTEM_TIME_BASE;
    }

    public static Player createPlayer(String locator) throws IOException, MediaException {
        if (locator == null) {
            throw new IllegalArgumentException("locator: null");
        }
        String type = null;
        boolean capture = false;
        if (locator.equals(TONE_DEVICE_LOCATOR)) {
            type = "audio/x-tone-seq";
        } else if (locator.equals(MIDI_DEVICE_LOCATOR)) {
            type = "audio/midi";
        } else if (locator.startsWith("capture://radio")) {
            capture = true;
        } else if (locator.startsWith("capture://audio")) {
            capture = true;
            type = "audio/x-wav";
        } else if (locator.startsWith("capture://video")) {
            type = "video/vnd.brolland.capture";
        } else if (locator.startsWith("capture://barcode")) {
            type = "application/x-vscl-barcode";
        } else {
            int colon = locator.indexOf(':');
            if (colon > 0) {
                String scheme = locator.substring(0, colon).toLowerCase();
                if (scheme.equals("http") || scheme.equals("https") || scheme.equals("file")) {
                    type = MediaManager.contentTypeForLocator(locator);
                }
            }
        }
        CoreBasicPlayer player = type == null ? null : MediaManager.createPlayer(type, locator, capture);
        if (player == null) {
            throw new MediaException("locator: Unsupported type '" + locator + "'");
        }
        if (locator.startsWith("device:") || locator.startsWith("capture:")) {
            return player;
        }
        InputConnection connection = (InputConnection) Connector.open(locator);
        InputStream in = null;
        try {
            in = connection.openInputStream();
            if (connection instanceof HttpConnection && ((HttpConnection) connection).getResponseCode() >= 400) {
                throw new IOException("Bad media locator '" + locator + "'");
            }
            int length = -1;
            if (connection instanceof ContentConnection) {
                long l = ((ContentConnection) connection).getLength();
                if (l < -1 || l > Integer.MAX_VALUE) {
                    throw new IOException();
                }
                length = (int) l;
            }
            try {
                bind(player, in, type, length);
            } catch (MediaLayerException e) {
                in.close();
                in = null;
                throw new MediaException("locator: Unsupported type '" + locator + "'");
            }
            in = null;  // the player's source owns the stream now
            return player;
        } finally {
            if (in != null) {
                try {
                    in.close();
                } catch (IOException ignored) {
                    // closing anyway
                }
            }
            connection.close();
        }
    }

    private static void bind(CoreBasicPlayer player, InputStream in, String type, int length)
            throws MediaLayerException {
        MediaSource source = MediaManager.createSource(type);
        if (source == null) {
            throw new MediaLayerException();
        }
        try {
            source.setStream(in, type, length);
        } catch (IllegalArgumentException e) {
            throw new MediaLayerException(e.getMessage());
        }
        player.getPeer().setSource(source);
    }

    public static Player createPlayer(InputStream stream, String type) throws IOException, MediaException {
        if (stream == null) {
            throw new IllegalArgumentException("stream: null");
        }
        if (type == null) {
            throw new MediaException("type: null");
        }
        if (MediaManager.specialCode(type) != -1) {
            throw new MediaException("type: unsupported");
        }
        CoreBasicPlayer player = MediaManager.createPlayer(type, null, false);
        if (player == null) {
            throw new MediaException("type: unsupported");
        }
        try {
            bind(player, stream, type, -1);
        } catch (MediaLayerException e) {
            throw new MediaException("type: unsupported");
        }
        return player;
    }

    /**
     * A player over the one stream of an application's DataSource, in the DataSource's own order:
     * connect(), then its content type and its stream, then start(); the player's close() stops
     * and disconnects it. A failing connect() is the IOException of a source that cannot be
     * reached; whatever else fails disconnects the source again before the refusal.
     */
    public static Player createPlayer(DataSource source) throws IOException, MediaException {
        if (source == null) {
            throw new IllegalArgumentException("source: null");
        }
        try {
            source.connect();
        } catch (RuntimeException e) {
            throw new MediaException("data source connect failed: " + e);
        }
        boolean bound = false;
        MultiStreamSource bytes = null;
        try {
            String type;
            try {
                type = source.getContentType();
            } catch (RuntimeException e) {
                throw new MediaException("data source getContentType failed: " + e);
            }
            CoreBasicPlayer player = MediaManager.createPlayer(type, null, false);
            if (player == null) {
                throw new MediaException("type: unsupported");
            }
            MediaSource media = MediaManager.createSource(type);
            if (media == null) {
                throw new MediaException("type: unsupported");
            }
            bytes = new MultiStreamSource(source);
            try {
                media.setByteSource(bytes, type);
                player.getPeer().setSource(media);
            } catch (MediaLayerException e) {
                throw new MediaException("type: unsupported");
            }
            bound = true;
            return player;
        } finally {
            if (!bound && bytes != null) {
                bytes.close();
            } else if (!bound) {
                MultiStreamSource.release(source);
            }
        }
    }

    public static void playTone(int note, int duration, int volume) throws MediaException {
        if (note < 0 || note > 127) {
            throw new IllegalArgumentException("invalid note (" + note + ")");
        }
        if (duration <= 0) {
            throw new IllegalArgumentException("invalid duration (" + duration + ")");
        }
        if (volume < 0) {
            volume = 0;
        } else if (volume > 100) {
            volume = 100;
        }
        NativePlayerPeer peer = null;
        try {
            ToneSequence source = (ToneSequence) MediaManager.createSource("audio/x-tone-seq");
            source.makeSingleNote(note, duration);
            peer = MediaManager.peerForSource(source);
            MediaManager.endToneWhenDone(peer);
            peer.setLevel(volume);
            peer.start();
        } catch (MediaLayerException e) {
            if (peer != null) {
                try {
                    peer.release();
                    peer.close();
                } catch (MediaLayerException ignored) {
                    // released as far as it goes
                }
                peer.dropSource();
            }
            // Said, not dropped: every native player is busy (64 sounds at once) or the device
            // failed.
            throw new MediaException("cannot play tone");
        }
    }
}
