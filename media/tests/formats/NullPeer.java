import com.mivo.media.MediaLayerException;
import com.mivo.media.NativePlayerPeer;

/** A peer that does nothing: parsers deliver metadata to a player built over it. */
public class NullPeer extends NativePlayerPeer {
    protected void resetNative() { }
    protected boolean openReady() { return true; }
    protected void prefetchNative() { }
    protected void closeNative() { }
    protected boolean deallocateNative() { return true; }
    protected void openNative() { }
    protected void releaseNative() { }
    protected void startNative() { }
    protected void resumeNative() { }
    protected void pauseNative() { }
    protected void stopNative() { }
    protected int queryDuration() { return -1; }
    protected int seekNative(int ms) { return ms; }
    protected int queryMediaTime() { return 0; }
    protected int applyLevel(int v) { return v; }
    protected int queryLevel() { return 100; }
    public int command(int cmd, int a, boolean throwing) { return 0; }
}
