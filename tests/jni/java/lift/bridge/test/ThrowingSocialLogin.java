// A social-login bridge whose library fails inside its initialisation.
package lift.bridge.test;

import lift.bridge.SocialLoginBridge;

public class ThrowingSocialLogin extends SocialLoginBridge {
    public ThrowingSocialLogin(long owner) {
        super(owner);
    }

    @Override
    public void init() {
        throw new UnsupportedOperationException("no login on this device");
    }
}
