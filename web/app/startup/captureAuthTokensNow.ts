// Imported first by the entry module, so it runs before any other page code reads the address.
import { captureAuthTokens } from './authTokens';

if (typeof window !== 'undefined') captureAuthTokens();
