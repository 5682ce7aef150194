package com.mivo.media;

import java.util.Enumeration;
import java.util.Hashtable;
import java.util.Vector;

import com.mivo.vm.EventListenerRegistry;

/**
 * The vocabulary of the media library: MIME types and their internal type codes, the file
 * extensions, which codes really play, which controls each offers, which peer and which source
 * serve a type; and the registry of native players by id, through which native media events
 * (event 301) reach their peers.
 */
public final class MediaManager {
    static {
        // An Alert's sound, asked for below the media component, is one of its tones.
        com.mivo.midp.lcdui.AlertTones.setPlayer(new com.mivo.midp.lcdui.AlertTones.Player() {
            public void playTone(int note, int durationMs, int volume) throws Exception {
                javax.microedition.media.Manager.playTone(note, durationMs, volume);
            }
        });
    }

    public static final int EVENT_ID = 301;

    public static final int TONE = 1;
    public static final int MIDI = 2;
    public static final int WAV = 3;
    public static final int CAPTURE = 128;

    /** MIME types in table order with their codes. */
    static final String[] MIME_TYPES = {"audio/x-tone-seq", "audio/midi", "audio/x-midi", "audio/sp-midi",
        "application/vnd.smaf", "application/x-smaf", "audio/x-wav", "audio/amr", "video/mpeg", "audio/amr-wb",
        "audio/mpeg", "audio/mp3", "audio/mpeg3", "image/gif", "audio/qcp", "application/x-pmd", "video/pmd",
        "video/amc", "audio/evrc", "audio/phr", "image/jpeg", "image/png", "image/x-bmp", "image/bmp",
        "image/bitmap", "image/wbmp", "image/bci", "audio/x-m4a", "audio/aac", "audio/aac+", "audio/3gp",
        "video/3gp", "audio/3gpp", "video/3gpp", "audio/3gpp2", "video/3gpp2", "audio/mp4", "video/mp4",
        "video/h263", "video/x-h263", "audio/imelody", "audio/imy", "text/x-imelody", "audio/x-ms-wma",
        "video/x-ms-wmv", "video/x-ms-asf", "audio/qcelp", "audio/vnd.qcelp", "audio/evrc-qcp", "audio/smv-qcp",
        "audio/x-realaudio", "audio/x-pn-realaudio", "audio/x-rn-realaudio", "video/vnd.rn-realvideo"};
    static final int[] MIME_CODES = {1, 2, 2, 2, 7, 7, 3, 4, 10, 13, 5, 5, 5, 14, 30, 35, 44, 45, 43, 36, 38, 39, 40,
        40, 40, 41, 42, 8, 8, 8, 20, 21, 20, 21, 28, 29, 33, 22, 11, 11, 6, 6, 6, 25, 26, 27, 30, 30, 30, 30, 31, 31,
        31, 32};

    static final String[] SPECIAL_TYPES = {"application/x-vscl-barcode", "video/vnd.brolland.capture",
        "audio/radio.brolland.capture", "applicaction/x-url-undecide"};
    static final int[] SPECIAL_CODES = {15, 144, 145, 88};

    /** Locator endings (lower-cased, endsWith, first match wins) and their types. */
    static final String[] EXTENSIONS = {".jts", ".mid", ".midi", ".wav", ".amr", ".awb", ".mmf", ".smaf", ".aac",
        ".m4a", ".mp3", ".3gp", ".3gpp", ".3g2", ".3gp2", ".mpg", ".mpeg", ".gif", ".agif", ".png", ".jpg",
        ".bmp", ".wbmp", ".bci", ".evrc", ".pmd", ".amc", ".m4v", ".mp4", ".mld", ".imy", ".h263", ".wma",
        ".wmv", ".asf", ".qcp", ".ra", ".ram", ".rpm", ".rv", ".rm", ".rmvb"};
    static final String[] EXTENSION_TYPES = {"audio/x-tone-seq", "audio/midi", "audio/midi", "audio/x-wav",
        "audio/amr", "audio/amr-wb", "application/vnd.smaf", "application/vnd.smaf", "audio/x-m4a", "audio/x-m4a",
        "audio/mpeg", "audio/3gpp", "audio/3gpp", "audio/3gpp2", "audio/3gpp2", "video/mpeg", "video/mpeg",
        "image/gif", "image/gif", "image/png", "image/jpeg", "image/x-bmp", "image/wbmp", "image/bci",
        "audio/evrc", "video/pmd", "video/amc", "video/mp4", "audio/mp4", "audio/imelody", "text/x-imelody",
        "video/h263", "audio/x-ms-wma", "video/x-ms-wmv", "video/x-ms-asf", "audio/qcelp", "audio/x-realaudio",
        "audio/x-realaudio", "audio/x-realaudio", "video/vnd.rn-realvideo", "audio/x-realaudio",
        "audio/x-realaudio"};

    private static Hashtable players = new Hashtable(16);
    /** Applications' DataSources a player holds connected, until it closes them (MultiStreamSource). */
    private static Vector openSources = new Vector();
    private static boolean enabled = true;
    private static boolean started;

    /**
     * Starts the native layer and listens for its events, once, when the first player is made
     * (image classes initialise at VM start-up, so this cannot live in the class initialiser).
     */
    static synchronized void ensureStarted() {
        if (!started) {
            started = true;
            MediaNatives.start();
            EventListenerRegistry registry = EventListenerRegistry.getInstance();
            registry.register(EVENT_ID, new MediaEventSource());
            registry.startThread();
        }
    }

    private MediaManager() {
    }

    public static int typeCode(String mime) {
        if (mime == null) {
            return -1;
        }
        String lower = mime.toLowerCase();
        for (int i = 0; i < MIME_TYPES.length; i++) {
            if (MIME_TYPES[i].equals(lower)) {
                return MIME_CODES[i];
            }
        }
        return lower.equals("video/vnd.brolland.capture") ? 144 : -1;
    }

    public static int specialCode(String mime) {
        if (mime == null) {
            return -1;
        }
        for (int i = 0; i < SPECIAL_TYPES.length; i++) {
            if (SPECIAL_TYPES[i].equals(mime)) {
                return SPECIAL_CODES[i];
            }
        }
        return -1;
    }

    public static boolean isPlayable(int code) {
        return code == TONE || code == MIDI || code == WAV;
    }

    private static int codeOf(String type) {
        int code = typeCode(type);
        return code != -1 ? code : specialCode(type);
    }

    /** The control mask of a type code (the bits of CoreBasicPlayer's control-name table). */
    public static int controlMask(int code, String locator) {
        switch (code) {
            case TONE:
                return 1120;
            case MIDI:
                return locator != null && locator.startsWith("device") ? 1026 : 1087;
            case WAV:
                return 1057;
            case 138:
                return 1792;
            default:
                return 1056;
        }
    }

    /** A new player for the type, or null when the type is unknown or does not play. */
    public static CoreBasicPlayer createPlayer(String type, String locator, boolean capture) {
        int code = codeOf(type);
        if (code == -1) {
            return null;
        }
        if (capture) {
            code |= CAPTURE;
        }
        if (!isPlayable(code)) {
            return null;
        }
        return new CoreBasicPlayer(type, code, controlMask(code, locator));
    }

    public static NativePlayerPeer createPeer(String type) {
        ensureStarted();
        int code = codeOf(type);
        if (code == -1) {
            return null;
        }
        NativePlayerPeer peer;
        switch (code) {
            case TONE:
                peer = new TonePlayerPeer();
                break;
            case MIDI:
                peer = new MidiPlayerPeer();
                break;
            case WAV:
                peer = new WavPlayerPeer();
                break;
            default:
                peer = new StreamingPlayerPeer(code);
                break;
        }
        peer.setContentType(type);
        return peer;
    }

    public static MediaSource createSource(String type) {
        int code = codeOf(type);
        if (code == -1) {
            return null;
        }
        MediaSource source;
        switch (code) {
            case TONE:
                source = new ToneSequence();
                break;
            case MIDI:
                source = new MidiParser();
                break;
            case WAV:
                source = new WavParser(type);
                break;
            default:
                source = new MediaSource();
                break;
        }
        source.setContentType(type);
        return source;
    }

    public static NativePlayerPeer peerForSource(MediaSource source) throws MediaLayerException {
        NativePlayerPeer peer = createPeer(source.getContentType());
        if (peer == null) {
            throw new MediaLayerException("type: unsupported");
        }
        peer.setSource(source);
        return peer;
    }

    /** The sink of a playTone peer: it lets go of everything at the end of the tone. */
    public static void endToneWhenDone(NativePlayerPeer peer) {
        peer.setEventSink(new ToneEndHandler(peer));
    }

    public static String contentTypeForLocator(String locator) {
        String lower = locator.toLowerCase();
        for (int i = 0; i < EXTENSIONS.length; i++) {
            if (lower.endsWith(EXTENSIONS[i])) {
                return EXTENSION_TYPES[i];
            }
        }
        return "";
    }

    static synchronized void register(int id, NativePlayerPeer peer) throws MediaLayerException {
        if (!enabled) {
            throw new MediaLayerException();
        }
        players.put(new Integer(id), peer);
    }

    static synchronized void unregister(int id) {
        players.remove(new Integer(id));
    }

    static synchronized NativePlayerPeer lookup(int id) {
        return (NativePlayerPeer) players.get(new Integer(id));
    }

    static synchronized void keepOpenSource(MultiStreamSource source) {
        openSources.addElement(source);
    }

    /** Answers whether the source was still kept (and so still to be disconnected by its caller). */
    static synchronized boolean forgetOpenSource(MultiStreamSource source) {
        return openSources.removeElement(source);
    }

    /**
     * A media source event of the host's event queue (kind 8): source 0 to 15 names the player
     * of that id, which takes (code, value) as it takes a native media event. Any other source,
     * or an id without a player, is ignored.
     */
    public static void dispatchEvent(int source, int code, int value) {
        if (source < 0 || source > 15) {
            return;
        }
        NativePlayerPeer peer = lookup(source);
        if (peer != null) {
            peer.postEvent(code, value);
        }
    }

    /**
     * A new run of MIDlets: players may attach again after a shutdown. The native layer starts
     * with the first player (ensureStarted).
     */
    public static synchronized void start() {
        enabled = true;
    }

    /**
     * Closes every native player (they stop at once, their spool files go), then stops and
     * disconnects the applications' DataSources that players left connected, as Player.close
     * would; nothing new attaches afterwards until start. The native layer stops and the media
     * event listener goes, so a later start registers it once again.
     */
    public static void shutdown() {
        Hashtable all;
        Vector sources;
        synchronized (MediaManager.class) {
            enabled = false;
            all = players;
            players = new Hashtable(16);
            sources = openSources;
            openSources = new Vector();
        }
        for (Enumeration e = all.elements(); e.hasMoreElements();) {
            Object o = e.nextElement();
            if (o instanceof NativePlayerPeer) {
                try {
                    ((NativePlayerPeer) o).close();
                } catch (MediaLayerException ignored) {
                    // closing the rest
                }
            }
        }
        for (int i = 0; i < sources.size(); i++) {
            ((MultiStreamSource) sources.elementAt(i)).end();
        }
        synchronized (MediaManager.class) {
            if (started) {
                started = false;
                EventListenerRegistry.getInstance().unregister(EVENT_ID);
                MediaNatives.stop();
            }
        }
    }
}
