import { describe, expect, it } from 'vitest';
import { captureAuthTokens, parseAuthFragment } from './authTokens';

describe('parseAuthFragment', () => {
  it('reads a recovery link', () => {
    expect(
      parseAuthFragment(
        '#/access_token=a.b.c&refresh_token=r1&type=recovery&expires_in=3600&token_type=bearer',
      ),
    ).toEqual({
      access_token: 'a.b.c',
      refresh_token: 'r1',
      type: 'recovery',
      expires_in: 3600,
      token_type: 'bearer',
    });
  });

  it.each([
    ['#type=signup'],
    ['#access_token=a&type=recovery'],
    ['#access_token=a&refresh_token='],
    ['#/sales'],
    ['#'],
    [''],
  ])('stores nothing for %s', (hash) => {
    expect(parseAuthFragment(hash)).toBeNull();
  });

  it('decodes, keeps the last of a repeated key and skips what cannot be read', () => {
    const tokens = parseAuthFragment(
      '##//access_token=x%2By&&bad&=v&refresh_token=1&refresh_token=2&expires_in=&type=%E0%A4%A',
    );
    expect(tokens).toEqual({ access_token: 'x+y', refresh_token: '2', type: null });
  });

  it('gives NaN for an expiry that is not a number', () => {
    expect(parseAuthFragment('#access_token=a&refresh_token=b&expires_in=soon')?.expires_in).toBeNaN();
  });
});

describe('captureAuthTokens', () => {
  it('moves the tokens to the window and drops the fragment, keeping path and query', () => {
    window.history.replaceState(null, '', '/?pair=1#access_token=a&refresh_token=b&type=invite');
    captureAuthTokens();
    expect(window.__pendingAuthTokens).toMatchObject({
      access_token: 'a',
      refresh_token: 'b',
      type: 'invite',
    });
    expect(window.location.hash).toBe('');
    expect(window.location.search).toBe('?pair=1');
    delete window.__pendingAuthTokens;
  });

  it('leaves a route fragment alone', () => {
    window.history.replaceState(null, '', '/#/sales');
    captureAuthTokens();
    expect(window.__pendingAuthTokens).toBeUndefined();
    expect(window.location.hash).toBe('#/sales');
  });
});
