import { fileURLToPath } from 'node:url';

/** `@/x` is `web/x` wherever the page's code is built or tested, so no import climbs `../../`. */
export const pageAlias = [{ find: /^@\//, replacement: fileURLToPath(new URL('../', import.meta.url)) }];
