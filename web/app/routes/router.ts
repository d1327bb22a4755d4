import { createHashHistory, createRouter } from '@tanstack/react-router';
import { routeTree } from './routeTree';

/** The page's router: its location is the text after "#", so the page's own address never changes. */
export function createAppRouter(history = createHashHistory()) {
  return createRouter({ routeTree, history, notFoundMode: 'root' });
}

export const router = createAppRouter();

declare module '@tanstack/react-router' {
  interface Register {
    router: typeof router;
  }
}
