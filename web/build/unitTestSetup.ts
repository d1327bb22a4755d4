import { webcrypto } from 'node:crypto';
import { configure } from '@testing-library/dom';

// Each file runs in a context of its own whose globals are the page's (the window); the browser's
// Web Crypto, which the page's device and PIN code use, comes from Node where the window lacks it.
if (!globalThis.crypto?.subtle)
  Object.defineProperty(globalThis, 'crypto', { value: webcrypto, configurable: true });

// Screens under test wait on what the user would see; on a busy machine the first render of a
// file (module transforms, lazy chunks) can take seconds, so the wait is bounded generously.
configure({ asyncUtilTimeout: 10_000 });
