"""Token buckets per key (a client address, a session): each key may spend
`burst` at once and earns `rate` back each second."""

import threading
import time


class RateLimit:
    def __init__(self, rate, burst, clock=time.monotonic):
        self.rate, self.burst, self.clock = float(rate), float(burst), clock
        self.buckets = {}  # key: (tokens, when)
        self.lock = threading.Lock()
        self.swept = clock()

    def level(self, key, now):
        tokens, when = self.buckets.get(key, (self.burst, now))
        return min(self.burst, tokens + (now - when) * self.rate)

    def take(self, costs):
        """Spends costs ({key: amount}) if every key can pay, else nothing.
        Returns 0 when spent, else the seconds until the poorest key can."""
        with self.lock:
            now = self.clock()
            self.sweep(now)
            levels = {key: self.level(key, now) for key in costs}
            short = max((cost - levels[key]) / self.rate for key, cost in costs.items()) if costs else 0
            if short > 0:
                return short
            for key, cost in costs.items():
                self.buckets[key] = (levels[key] - cost, now)
            return 0

    def sweep(self, now):
        # Full buckets are the same as none: forget them now and then.
        if now - self.swept < 60:
            return
        self.swept = now
        full = [key for key in self.buckets if self.level(key, now) >= self.burst]
        for key in full:
            del self.buckets[key]
