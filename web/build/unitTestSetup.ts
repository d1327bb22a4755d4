import { configure } from '@testing-library/dom';

// Screens under test wait on what the user would see; on a busy machine the first render of a
// file (module transforms, lazy chunks) can take seconds, so the wait is bounded generously.
configure({ asyncUtilTimeout: 10_000 });
