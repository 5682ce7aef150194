import com.mivo.media.MediaLayerException;
import com.mivo.media.NativePlayerPeer;

/**
 * A peer without a native side: each native operation is logged, and fails when the script says
 * so. Media time runs from the moment it starts, on the wall clock; end of media is posted by the
 * test.
 */
public class ScriptedPeer extends NativePlayerPeer {
    String failOn = "";
    boolean seekable = true;
    int durationMs = 1000;
    long startedAt = -1;
    int offsetMs;
    StringBuffer log = new StringBuffer();

    ScriptedPeer() {
        setContentType("audio/x-scripted");
    }

    void op(String name) throws MediaLayerException {
        log.append(name).append(' ');
        if (failOn.equals(name)) {
            throw new MediaLayerException(name + " failed");
        }
    }

    String takeLog() {
        String s = log.toString().trim();
        log.setLength(0);
        return s;
    }

    /** Gives the peer a source so the player treats it as playable media. */
    void attach() throws MediaLayerException {
        com.mivo.media.MediaSource s = new com.mivo.media.MediaSource("audio/x-scripted");
        s.setBuffer(new byte[] {1, 2, 3}, "audio/x-scripted");
        setSource(s);
        takeLog();
    }

    protected void resetNative() throws MediaLayerException { op("reset"); }
    protected boolean openReady() throws MediaLayerException { op("openReady"); return true; }
    protected void prefetchNative() throws MediaLayerException { op("prefetch"); }
    protected void closeNative() throws MediaLayerException { op("close"); }
    protected boolean deallocateNative() throws MediaLayerException { op("deallocate"); return true; }
    protected void openNative() throws MediaLayerException { op("open"); }
    protected void releaseNative() throws MediaLayerException { op("release"); }
    protected void startNative() throws MediaLayerException { op("start"); startedAt = System.currentTimeMillis(); }
    protected void resumeNative() throws MediaLayerException { op("resume"); startedAt = System.currentTimeMillis(); }
    protected void pauseNative() throws MediaLayerException { op("pause"); freeze(); }
    protected void stopNative() throws MediaLayerException { op("stop"); freeze(); }
    protected int queryDuration() throws MediaLayerException { return durationMs; }
    protected int seekNative(int ms) throws MediaLayerException { op("seek" + ms); offsetMs = ms; if (startedAt >= 0) startedAt = System.currentTimeMillis(); return ms; }
    protected int queryMediaTime() throws MediaLayerException { return startedAt < 0 ? offsetMs : offsetMs + (int) (System.currentTimeMillis() - startedAt); }
    int appliedLevel = 100;
    protected int applyLevel(int v) throws MediaLayerException { op("level" + v); appliedLevel = v; return v; }
    protected int queryLevel() throws MediaLayerException { return appliedLevel; }
    public int command(int cmd, int a, boolean throwing) { return 0; }

    private void freeze() {
        if (startedAt >= 0) {
            offsetMs += (int) (System.currentTimeMillis() - startedAt);
            startedAt = -1;
        }
    }

    public boolean isUnseekable() {
        return !seekable;
    }
}
